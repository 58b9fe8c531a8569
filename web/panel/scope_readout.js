// What a point on a scope or on the picture reads as: the same geometry the server draws
// scopes with (a level per row or column, the BT.601 chroma plane on the vectorscope).
const VECTORSCOPE_MARGIN = 8;

export function levelText(level, units) {
  return units === 'percent' ? `${(level * 100).toFixed(1)}%` : `${Math.round(level * 255)}`;
}

// x, y in scope pixels (pixel centres at .5), on a scope of width x height.
export function scopeReading(kind, x, y, width, height, { units = 'code', zoom = 1 } = {}) {
  if (kind === 'histogram') return levelText(Math.min(Math.max(x / width, 0), 1), units);
  if (kind === 'vectorscope') {
    const radius = Math.max(1, Math.min(width, height) / 2 - VECTORSCOPE_MARGIN);
    const scale = (radius / 0.5) * zoom;
    const u = (x - width / 2) / scale, v = (height / 2 - y) / scale;
    const angle = ((Math.atan2(v, u) * 180) / Math.PI + 360) % 360;
    return `U ${u.toFixed(3)} V ${v.toFixed(3)} · ${angle.toFixed(0)}°`;
  }
  const level = 1 - (y - 0.5) / (height - 1);  // waveform, parade: 0 at the bottom row
  const channel = kind === 'parade' ? ['R', 'G', 'B'][Math.min(2, Math.floor((x * 3) / width))] + ' ' : '';
  return channel + levelText(Math.min(Math.max(level, 0), 1), units);
}

export function pixelText(x, y, rgb, units) {
  return `${x}, ${y}  ` + rgb.map((c, i) => `${'RGB'[i]} ${levelText(c / 255, units)}`).join(' ');
}
