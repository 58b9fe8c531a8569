import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wheelValues, wheelPoint, balanceColourAtAngle, dialAngle, turnBy, dragPoint, wheelReadout } from '../wheel.js';

test('wheel positions and values go both ways, clockwise from the right', () => {
  const cases = [
    { x: 50, y: 0, angle: 0, magnitude: 50 },
    { x: 0, y: 100, angle: 90, magnitude: 100 },
    { x: -25, y: 0, angle: 180, magnitude: 25 },
    { x: 0, y: -40, angle: 270, magnitude: 40 },
  ];
  for (const c of cases) {
    const v = wheelValues(c.x, c.y, 100, 100);
    assert.ok(Math.abs(v.angle - c.angle) < 1e-9, `angle at ${c.x},${c.y}: ${v.angle}`);
    assert.ok(Math.abs(v.magnitude - c.magnitude) < 1e-9);
    const p = wheelPoint(v.angle, v.magnitude, 100, 100);
    assert.ok(Math.hypot(p.x - c.x, p.y - c.y) < 1e-9);
  }
});

test('the wheel stops at its rim and angles past a turn wrap', () => {
  assert.equal(wheelValues(300, 0, 100, 100).magnitude, 100);
  const a = wheelPoint(450, 100, 100, 100), b = wheelPoint(90, 100, 100, 100);
  assert.ok(Math.hypot(a.x - b.x, a.y - b.y) < 1e-9);
});

test('the wheel shows where the balance moves the colours', () => {
  // Renders of a 128 grey at magnitude 50: angle 0 turns it blue, 90 green, 180 yellow, 270 red.
  const strongest = (rgb) => rgb.indexOf(Math.max(...rgb));
  assert.equal(strongest(balanceColourAtAngle(0)), 2);
  assert.equal(strongest(balanceColourAtAngle(90)), 1);
  const yellow = balanceColourAtAngle(180);
  assert.ok(yellow[0] > yellow[2] && yellow[1] > yellow[2]);
  assert.equal(strongest(balanceColourAtAngle(270)), 0);
  // A balance pick of that colour (angle 540 - atan2(Cr, Cb)) gives the opposite angle: the pick
  // removes a cast, the wheel adds one.
  for (const angle of [0, 45, 100, 200, 333]) {
    const [r, g, b] = balanceColourAtAngle(angle);
    const cb = -0.148 * r - 0.291 * g + 0.439 * b, cr = 0.439 * r - 0.368 * g - 0.071 * b;
    const picked = ((540 - Math.atan2(cr, cb) * 180 / Math.PI) % 360 + 360) % 360;
    const diff = Math.abs(picked - (angle + 180) % 360) % 360;
    assert.ok(Math.min(diff, 360 - diff) < 2, `angle ${angle}: its colour picks as ${picked}`);
  }
});

test('dials read clockwise from the top and turn through 360', () => {
  assert.equal(dialAngle(0, -10), 0);
  assert.equal(dialAngle(10, 0), 90);
  assert.equal(dialAngle(0, 10), 180);
  assert.equal(turnBy(350, 10), 20);
  assert.equal(turnBy(10, 350), -20);
  assert.equal(turnBy(90, 100), 10);
});

test('shift-drag moves the point a tenth of the pointer\'s way, from where it was', () => {
  const cases = [
    { point: { x: 10, y: 0 }, from: { x: 50, y: 50 }, to: { x: 60, y: 30 }, fine: true, want: { x: 11, y: -2 } },
    { point: { x: 10, y: 0 }, from: { x: 50, y: 50 }, to: { x: 60, y: 30 }, fine: false, want: { x: 60, y: 30 } },
    { point: null, from: null, to: { x: 7, y: 8 }, fine: true, want: { x: 7, y: 8 } },
    // A shift-press leaves the point where it was.
    { point: { x: 3, y: 4 }, from: null, to: { x: 70, y: 80 }, fine: true, want: { x: 3, y: 4 } },
  ];
  for (const c of cases) {
    const p = dragPoint(c.point, c.from, c.to, c.fine);
    assert.ok(Math.hypot(p.x - c.want.x, p.y - c.want.y) < 1e-9, JSON.stringify(c));
  }
  // 43 pixels on a wheel of radius 144 (magnitude 200 at the rim) is a magnitude near 60; fine, near 6.
  const coarse = wheelValues(43 * 2, 0, 144, 200).magnitude;
  const fine = wheelValues(dragPoint({ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 43 * 2, y: 0 }, true).x, 0, 144, 200).magnitude;
  assert.ok(Math.abs(fine - coarse / 10) < 1e-9);
});

test('the drag readout shows the angle on one turn', () => {
  const cases = [[389.745, 12.5, false, 'magnitude 12.50 · angle 29.7\u00B0'], [-90, 3, true, 'fine · magnitude 3.00 · angle 270.0\u00B0'],
    [0, 0, false, 'magnitude 0.00 · angle 0.0\u00B0'], [720, 1, false, 'magnitude 1.00 · angle 0.0\u00B0']];
  for (const [angle, magnitude, fine, want] of cases) assert.equal(wheelReadout(angle, magnitude, fine), want);
});
