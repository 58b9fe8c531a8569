import { test } from 'node:test';
import assert from 'node:assert/strict';
import { paramTree, wheelPair, sliderStep, formatNumber } from '../param_tree.js';

const p = (index, kind, name) => ({ index, kind, name, label: name });

test('groups nest in registration order', () => {
  const tree = paramTree([
    p(1, 'popup', 'Output'),
    p(2, 'group', 'MasterGroup'), p(3, 'group', 'MasterWheelGroup'), p(4, 'angle', 'MasterBalanceAngle'),
    p(5, 'float', 'MasterBalanceMagnitude'), p(6, 'group end', ''), p(7, 'float', 'MasterSaturation'), p(8, 'group end', ''),
    p(9, 'float', 'Soften'),
  ]);
  assert.deepEqual(tree.children.map((c) => (c.param || c.group).name), ['Output', 'MasterGroup', 'Soften']);
  const master = tree.children[1];
  assert.deepEqual(master.children.map((c) => (c.param || c.group).name), ['MasterWheelGroup', 'MasterSaturation']);
  assert.deepEqual(wheelPair(master.children[0].children), {
    angle: master.children[0].children[0].param, magnitude: master.children[0].children[1].param });
  assert.equal(wheelPair(master.children), null);
});

test('unbalanced groups are reported', () => {
  assert.throws(() => paramTree([p(1, 'group end', '')]), /closes no group/);
  assert.throws(() => paramTree([p(1, 'group', 'G')]), /never closed/);
});

test('slider steps and shown numbers follow the precision', () => {
  assert.equal(sliderStep(2), 0.01);
  assert.equal(sliderStep(0), 1);
  assert.equal(formatNumber(1.005, 2), '1.00');
  assert.equal(formatNumber(Infinity, 2), 'Infinity');
  assert.equal(formatNumber(null, 2), 'null');
});
