import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SHORTCUTS, shortcutFor, typesText } from '../shortcuts.js';

test('each key finds its control, with and without ctrl and shift', () => {
  const cases = [
    [{ key: '?', shiftKey: true }, 'help-button'],
    [{ key: 'b' }, 'before-after'],
    [{ key: 'w' }, 'wipe-toggle'],
    [{ key: 'z', ctrlKey: true }, 'undo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, 'redo'],
    [{ key: 'z', metaKey: true }, 'undo'],
    [{ key: 'z' }, null],
    [{ key: 'b', ctrlKey: true }, null],
    [{ key: 'b', altKey: true }, null],
    [{ key: 'q' }, null],
  ];
  for (const [event, press] of cases) assert.equal(shortcutFor(event)?.press ?? null, press, JSON.stringify(event));
});

test('no two shortcuts share a key, and each is described', () => {
  const keys = SHORTCUTS.filter((s) => s.key).map((s) => `${!!s.ctrl}${!!s.shift}${s.key}`);
  assert.equal(new Set(keys).size, keys.length);
  for (const s of SHORTCUTS) assert.ok(s.label && s.does, JSON.stringify(s));
});

test('keys typed into a field stay in the field', () => {
  const cases = [['INPUT', 'number', true], ['INPUT', 'text', true], ['SELECT', '', true], ['INPUT', 'checkbox', false],
    ['INPUT', 'range', false], ['BUTTON', 'submit', false], ['CANVAS', undefined, false]];
  for (const [tag, type, typed] of cases) assert.equal(typesText(tag, type), typed, `${tag} ${type}`);
});
