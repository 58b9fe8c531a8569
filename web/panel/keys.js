// Where keyframes sit on the strip under the frame slider.
export function stripPosition(frame, first, last) {
  return last > first ? (frame - first) / (last - first) : 0.5;
}

export function keyFrameAt(fraction, first, last) {
  const f = Math.min(1, Math.max(0, fraction));
  return Math.round(first + f * (last - first));
}
