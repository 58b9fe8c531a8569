import { test } from 'node:test';
import assert from 'node:assert/strict';
import { linkedSet, LINKED } from '../link.js';
import { opensAtStart } from '../folding.js';

const base = {
  MasterHueAngle: 10, ShadowHueAngle: 0, MidtoneHueAngle: -20, HighlightHueAngle: 5,
  MasterSaturation: 100, ShadowSaturation: 150, MidtoneSaturation: 100, HighlightSaturation: 20,
};
const limits = Object.fromEntries(LINKED.saturation.map((n) => [n, { min: 0, max: 200 }]));

test('a linked change moves all four by the same amount, measured from the gesture start', () => {
  const cases = [
    { set: { MasterHueAngle: 40 }, want: { MasterHueAngle: 40, ShadowHueAngle: 30, MidtoneHueAngle: 10, HighlightHueAngle: 35 } },
    { set: { MidtoneHueAngle: -30 }, want: { MasterHueAngle: 0, ShadowHueAngle: -10, MidtoneHueAngle: -30, HighlightHueAngle: -5 } },
    // Saturation stops at each parameter's own range.
    { set: { ShadowSaturation: 180 }, want: { MasterSaturation: 130, ShadowSaturation: 180, MidtoneSaturation: 130, HighlightSaturation: 50 } },
    { set: { MasterSaturation: 20 }, want: { MasterSaturation: 20, ShadowSaturation: 70, MidtoneSaturation: 20, HighlightSaturation: 0 } },
    { set: { MasterSaturation: 160 }, want: { MasterSaturation: 160, ShadowSaturation: 200, MidtoneSaturation: 160, HighlightSaturation: 80 } },
  ];
  for (const c of cases) assert.deepEqual(linkedSet(c.set, base, limits), c.want, JSON.stringify(c.set));
});

test('other parameters pass unchanged, and a hue change leaves saturation alone', () => {
  assert.deepEqual(linkedSet({ Output: 3 }, base, limits), { Output: 3 });
  const out = linkedSet({ HighlightHueAngle: 5, MasterGain: 1.2 }, base, limits);
  assert.equal(out.MasterGain, 1.2);
  assert.equal(out.MasterHueAngle, 10);
  assert.ok(!('MasterSaturation' in out));
});

test('master and midtones groups open at start, the others stay folded', () => {
  const cases = [['MasterGroup', true], ['MasterWheelGroup', true], ['MidtoneGroup', true], ['MidtoneWheelGroup', true],
    ['ShadowGroup', false], ['HighlightGroup', false], ['TonalRangeGroup', false], ['SecondaryGroup', false],
    ['KeyHueGroup', false]];
  for (const [name, open] of cases) assert.equal(opensAtStart(name), open, name);
});
