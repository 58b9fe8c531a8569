// The display the preview and its scopes are shown through: the space the panel shows in when
// none is chosen, or one of the colour configuration's displays and views. Viewer state: it
// changes what is shown, never the grade.

// The select's choices: the default first (chosen: null), then each display's views.
export function displayChoices(display) {
  // null: no colour management; '': a space the configuration cannot name (the preview says why).
  const space = display?.space ?? null;
  const label = space === null ? 'File values' : space ? `${space} (output space)` : 'Output space';
  const choices = [{ label, chosen: null }];
  for (const d of display?.displays || [])
    for (const v of d.views) choices.push({ label: `${d.name} · ${v}`, chosen: { display: d.name, view: v } });
  return choices;
}

// The index of a display and view among the choices (0, the default, when it is not there).
export function choiceIndex(choices, chosen) {
  if (!chosen) return 0;
  const found = choices.findIndex((c) => c.chosen && c.chosen.display === chosen.display && c.chosen.view === chosen.view);
  return Math.max(0, found);
}

// The preview's query words for a choice; view= is already before or after.
export function displayQuery(chosen) {
  return chosen ? { display: chosen.display, displayView: chosen.view } : {};
}

// Fills the select (shown only when the configuration has displays) and reports each choice.
export function setUpDisplay(select, display, changed) {
  const choices = displayChoices(display);
  select.replaceChildren(...choices.map((c, i) => new Option(c.label, String(i))));
  select.hidden = choices.length < 2;
  select.value = String(choiceIndex(choices, display?.start));
  select.addEventListener('change', () => changed(choices[+select.value].chosen));
  return choices[+select.value].chosen;
}
