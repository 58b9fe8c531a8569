// Geometry of the balance wheels and angle dials, kept apart from the page so it can be tested.

// Wheel: laid out as the vectorscope (Cb to the right, Cr up). A balance angle A moves the
// picture's colours toward the chroma direction -A, so the angle runs clockwise from the right
// and the point sits where the colours go; the magnitude is the distance (max at the rim).
export function wheelValues(x, y, radius, maxMagnitude) {
  const distance = Math.hypot(x, y);
  const magnitude = Math.min(1, distance / radius) * maxMagnitude;
  let angle = Math.atan2(y, x) * 180 / Math.PI;  // screen y grows downwards: clockwise
  if (angle < 0) angle += 360;
  return { angle, magnitude };
}

export function wheelPoint(angle, magnitude, radius, maxMagnitude) {
  const r = Math.min(1, Math.max(0, magnitude / maxMagnitude)) * radius;
  const a = angle * Math.PI / 180;
  return { x: r * Math.cos(a), y: r * Math.sin(a) };
}

// The colour the balance moves toward at this angle (chroma direction -angle), as 8-bit RGB.
export function balanceColourAtAngle(angleDegrees, chroma = 60) {
  const a = angleDegrees * Math.PI / 180;
  const cb = chroma * Math.cos(a), cr = -chroma * Math.sin(a), y = 128;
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

// Fine mode (shift held): the point moves a tenth of the way the pointer does, from where it
// was, so a small balance is set without the pointer's own coarseness.
export const FINE_FACTOR = 0.1;
export function dragPoint(point, previousPointer, pointer, fine) {
  if (!fine || !point) return { ...pointer };
  if (!previousPointer) return { ...point };
  return { x: point.x + (pointer.x - previousPointer.x) * FINE_FACTOR, y: point.y + (pointer.y - previousPointer.y) * FINE_FACTOR };
}

// What the wheel shows while it is dragged; angles on one turn.
export function wheelReadout(angle, magnitude, fine) {
  const a = ((angle % 360) + 360) % 360;
  return `${fine ? 'fine · ' : ''}magnitude ${magnitude.toFixed(2)} · angle ${a.toFixed(1)}\u00B0`;
}
