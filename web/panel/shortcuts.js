// Keyboard shortcuts: one table that both the keys and the help popup read.
// `press`: the toolbar control a key clicks; `key` matches KeyboardEvent.key.
export const SHORTCUTS = [
  { key: '?', label: '?', does: 'Show or hide this list', press: 'help-button' },
  { key: 'b', label: 'B', does: 'Before / after the grade', press: 'before-after' },
  { key: 's', label: 'S', does: 'Split view on or off', press: 'split-toggle' },
  { key: 'f', label: 'F', does: 'Preview at 1:1 or fitted', press: 'zoom' },
  { key: 'l', label: 'L', does: 'Link hue and saturation of master and the bands', press: 'link-toggle' },
  { key: 'w', label: 'W', does: 'Wipe between versions A and B', press: 'wipe-toggle' },
  { key: 'z', ctrl: true, label: 'Ctrl+Z', does: 'Undo', press: 'undo' },
  { key: 'z', ctrl: true, shift: true, label: 'Ctrl+Shift+Z', does: 'Redo', press: 'redo' },
  { key: 'Escape', label: 'Esc', does: 'Cancel a pick, close this list' },
  { label: 'Shift+drag', does: 'On a balance wheel: move at a tenth of the speed' },
  { label: 'Double-click', does: 'On a control: back to its default' },
];

// Typing into a field keeps its keys; checkboxes and buttons do not type.
export function typesText(tag, type) {
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  return tag === 'INPUT' && !['checkbox', 'button', 'range', 'file', 'color'].includes(type);
}

export function shortcutFor({ key, ctrlKey = false, metaKey = false, shiftKey = false, altKey = false }) {
  if (altKey || !key) return null;
  const ctrl = ctrlKey || metaKey;
  return SHORTCUTS.find((s) => s.press && s.key === (ctrl ? key.toLowerCase() : key) && !!s.ctrl === ctrl &&
    (!ctrl || !!s.shift === shiftKey)) || null;
}

export function setUpShortcuts(doc, helpBox) {
  const list = helpBox.querySelector('dl');
  for (const s of SHORTCUTS) {
    const term = doc.createElement('dt'), what = doc.createElement('dd');
    term.append(Object.assign(doc.createElement('kbd'), { textContent: s.label }));
    what.textContent = s.does;
    list.append(term, what);
  }
  doc.getElementById('help-button').addEventListener('click', () => { helpBox.hidden = !helpBox.hidden; });
  doc.getElementById('help-close').addEventListener('click', () => { helpBox.hidden = true; });
  doc.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !helpBox.hidden) { helpBox.hidden = true; return; }
    if (typesText(e.target.tagName, e.target.type)) return;
    const s = shortcutFor(e);
    const target = s && doc.getElementById(s.press);
    if (!target || target.hidden || target.disabled) return;
    e.preventDefault();
    target.click();
  });
}
