// The link toggle: a change of master's or one band's hue angle (or saturation) moves the other
// three by the same amount, so a keyed colour's hue is turned once instead of in four groups.
export const LINKED = {
  hue: ['MasterHueAngle', 'ShadowHueAngle', 'MidtoneHueAngle', 'HighlightHueAngle'],
  saturation: ['MasterSaturation', 'ShadowSaturation', 'MidtoneSaturation', 'HighlightSaturation'],
};

// `set`: the names and values a control sends; `base`: the values when its gesture began (the
// change is measured from there, so that answers still on their way do not count twice);
// `limits`: name -> {min, max} for the parameters that have a range.
export function linkedSet(set, base, limits = {}) {
  const out = { ...set };
  for (const names of Object.values(LINKED)) {
    const moved = names.find((n) => n in set && typeof set[n] === 'number' && typeof base[n] === 'number');
    if (!moved) continue;
    const delta = set[moved] - base[moved];
    for (const n of names) {
      if (n === moved || n in set || typeof base[n] !== 'number') continue;
      const range = limits[n];
      let v = base[n] + delta;
      if (range) v = Math.min(range.max, Math.max(range.min, v));
      out[n] = Math.round(v * 1e6) / 1e6;
    }
  }
  return out;
}
