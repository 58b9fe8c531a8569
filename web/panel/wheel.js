// Geometry of the balance wheels and angle dials, kept apart from the page so it can be tested.

// Wheel: the balance angle is the direction of the point (degrees counter-clockwise from the
// right, as on a vectorscope), the magnitude its distance from the centre (0 to max at the rim).
export function wheelValues(x, y, radius, maxMagnitude) {
  const distance = Math.hypot(x, y);
  const magnitude = Math.min(1, distance / radius) * maxMagnitude;
  let angle = Math.atan2(-y, x) * 180 / Math.PI;  // screen y grows downwards
  if (angle < 0) angle += 360;
  return { angle, magnitude };
}

export function wheelPoint(angle, magnitude, radius, maxMagnitude) {
  const r = Math.min(1, Math.max(0, magnitude / maxMagnitude)) * radius;
  const a = angle * Math.PI / 180;
  return { x: r * Math.cos(a), y: -r * Math.sin(a) };
}

// The colour whose balance pick gives this angle: the effect turns a pick's chroma direction
// phi (atan2 of Cr and Cb) into the angle 540 - phi.
export function pickColourAtAngle(angleDegrees, chroma = 60) {
  const phi = (540 - angleDegrees) * Math.PI / 180;
  const cb = chroma * Math.cos(phi), cr = chroma * Math.sin(phi), y = 128;
  const clamp = (v) => Math.max(0, Math.min(255, Math.round(v)));
  return [clamp(y + 1.402 * cr), clamp(y - 0.344136 * cb - 0.714136 * cr), clamp(y + 1.772 * cb)];
}

// Dial: 0 degrees points up and angles grow clockwise. Turning adds the change since the last
// pointer position, so a dial can go round more than once.
export function dialAngle(x, y) {
  let a = Math.atan2(x, -y) * 180 / Math.PI;
  if (a < 0) a += 360;
  return a;
}

export function turnBy(previousPointer, pointer) {
  let delta = pointer - previousPointer;
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return delta;
}
