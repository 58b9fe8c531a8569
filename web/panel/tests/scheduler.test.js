import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ChangeQueue, PreviewScheduler, mergeChanges } from '../scheduler.js';
import { keyFrameAt, stripPosition } from '../keys.js';

const deferred = () => {
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  return { promise, resolve };
};

test('changes go one at a time and a drag folds its waiting steps together', async () => {
  const sent = [];
  const gates = [];
  const queue = new ChangeQueue((change) => {
    sent.push(change);
    const gate = deferred();
    gates.push(gate);
    return gate.promise;
  });
  const first = queue.push({ gesture: 'g1', set: { A: 1 } });
  const second = queue.push({ gesture: 'g1', set: { A: 2 } });
  const third = queue.push({ gesture: 'g1', set: { A: 3, B: 1 } });
  const other = queue.push({ gesture: 'g2', set: { C: 1 } });
  assert.equal(sent.length, 1);
  gates[0].resolve('s1');
  assert.equal(await first, 's1');
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(sent[1].set, { A: 3, B: 1 });
  gates[1].resolve('s2');
  assert.equal(await second, 's2');
  assert.equal(await third, 's2');
  await new Promise((r) => setImmediate(r));
  gates[2].resolve('s3');
  assert.equal(await other, 's3');
  assert.equal(sent.length, 3);
});

test('a failed change does not stop the queue', async () => {
  let n = 0;
  const queue = new ChangeQueue(async () => { if (n++ === 0) throw new Error('refused'); return 'ok'; });
  await assert.rejects(queue.push({ set: { A: 1 } }), /refused/);
  assert.equal(await queue.push({ set: { A: 2 } }), 'ok');
});

test('merging keeps the later value and drops resets it overrides', () => {
  assert.deepEqual(mergeChanges({ gesture: 'g', set: { A: 1 }, reset: ['B', 'C'] }, { gesture: 'g', set: { C: 4 } }),
    { gesture: 'g', set: { A: 1, C: 4 }, reset: ['B'] });
});

test('only the newest preview is drawn; an older one in flight is aborted', async () => {
  const drawn = [];
  const pending = [];
  const scheduler = new PreviewScheduler((request, signal) => {
    const d = deferred();
    pending.push({ request, signal, d });
    return d.promise;
  }, (preview) => drawn.push(preview));
  const old = scheduler.request({ version: 1, frame: 0, proxy: true });
  const same = scheduler.request({ version: 1, frame: 0, proxy: true });
  assert.equal(pending.length, 1, 'the same request in flight is not sent twice');
  const newer = scheduler.request({ version: 2, frame: 0, proxy: false });
  assert.equal(pending[0].signal.aborted, true);
  pending[1].d.resolve('v2');
  pending[0].d.resolve('v1');
  assert.equal(await newer, true);
  assert.equal(await old, false);
  assert.equal(await same, false);
  assert.deepEqual(drawn, ['v2']);
});

test('a superseded answer draws nothing', async () => {
  const drawn = [];
  const scheduler = new PreviewScheduler(async () => null, (p) => drawn.push(p));
  assert.equal(await scheduler.request({ version: 3, frame: 0 }), false);
  assert.deepEqual(drawn, []);
});

test('keyframe marks sit along the strip and snap to whole frames', () => {
  assert.equal(stripPosition(5, 0, 10), 0.5);
  assert.equal(stripPosition(3, 3, 3), 0.5);
  assert.equal(keyFrameAt(0.26, 0, 10), 3);
  assert.equal(keyFrameAt(-1, 2, 8), 2);
  assert.equal(keyFrameAt(2, 2, 8), 8);
});
