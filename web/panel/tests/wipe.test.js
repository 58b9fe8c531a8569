import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wipeColumn, composeWipe } from '../wipe.js';
import { versionButtons } from '../versions.js';

test('the wipe line falls on a whole column inside the picture', () => {
  const cases = [[0, 10, 0], [0.5, 10, 5], [0.26, 10, 3], [1, 10, 10], [-0.2, 10, 0], [1.7, 10, 10], [0.5, 1920, 960]];
  for (const [fraction, width, column] of cases) assert.equal(wipeColumn(fraction, width), column, `${fraction} of ${width}`);
});

test('left of the column comes from A, the rest from B, on every row', () => {
  const width = 3, height = 2;
  const a = new Uint8ClampedArray(width * height * 4).fill(10);
  const b = new Uint8ClampedArray(width * height * 4).fill(200);
  for (const column of [0, 1, 2, 3]) {
    const out = composeWipe(a, b, width, height, column);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++)
        for (let c = 0; c < 4; c++) assert.equal(out[(y * width + x) * 4 + c], x < column ? 10 : 200, `column ${column} at ${x},${y}`);
  }
  assert.throws(() => composeWipe(a, b.subarray(4), width, height, 1), /versions of 24 and 20 bytes/);
});

test('recall and wipe wait for the versions they need', () => {
  const cases = [[[], false, false, false], [['A'], true, false, false], [['B'], false, true, false], [['A', 'B'], true, true, true]];
  for (const [stored, a, b, wipe] of cases)
    assert.deepEqual(versionButtons(stored), { 'recall-A': a, 'recall-B': b, 'wipe-toggle': wipe }, stored.join());
});
