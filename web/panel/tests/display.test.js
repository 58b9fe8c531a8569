import { test } from 'node:test';
import assert from 'node:assert/strict';
import { choiceIndex, displayChoices, displayQuery } from '../display.js';
import { previewKey } from '../scheduler.js';

const session = {
  space: 'sRGB',
  start: { display: 'Projector', view: 'Raw' },
  displays: [{ name: 'Monitor', views: ['Standard', 'Gamma 2.2'] }, { name: 'Projector', views: ['Raw'] }],
};

test('the choices are the default space, then every view of every display', () => {
  const choices = displayChoices(session);
  assert.deepEqual(choices.map((c) => c.label),
    ['sRGB (output space)', 'Monitor · Standard', 'Monitor · Gamma 2.2', 'Projector · Raw']);
  assert.equal(choices[0].chosen, null);
  assert.deepEqual(choices[2].chosen, { display: 'Monitor', view: 'Gamma 2.2' });
  assert.equal(choiceIndex(choices, session.start), 3);
  assert.equal(choiceIndex(choices, null), 0);
  assert.equal(choiceIndex(choices, { display: 'Monitor', view: 'Raw' }), 0);
  // Without colour management there is nothing to choose.
  assert.deepEqual(displayChoices({ space: null, displays: [] }).map((c) => c.label), ['File values']);
  assert.equal(displayChoices({ ...session, space: '' })[0].label, 'Output space');
  assert.deepEqual(displayChoices(undefined).map((c) => c.chosen), [null]);
});

test('a display is asked for in its own words and keeps previews of other displays apart', () => {
  assert.deepEqual(displayQuery(null), {});
  assert.deepEqual(displayQuery({ display: 'Monitor', view: 'Gamma 2.2' }), { display: 'Monitor', displayView: 'Gamma 2.2' });
  const request = { version: 3, frame: 0, output: 1 };
  const keys = new Set([null, { display: 'Monitor', view: 'Standard' }, { display: 'Monitor', view: 'Gamma 2.2' },
    { display: 'Monitor · Gamma', view: '2.2' }].map((display) => previewKey({ ...request, display })));
  assert.equal(keys.size, 4);
});
