// Stored versions of the grade in the toolbar: store the grade as A or B, make one the grade
// again, and the wipe between them.
export function setUpVersions(doc, { post, changed, wipe }) {
  const $ = (id) => doc.getElementById(id);
  for (const slot of ['A', 'B']) {
    $(`store-${slot}`).addEventListener('click', async () => {
      const state = await post('api/version/store', { slot });
      wipe.forget();
      changed(state, wipe.on);
    });
    $(`recall-${slot}`).addEventListener('click', async () => changed(await post('api/version/recall', { slot }), true));
  }
  $('wipe-toggle').addEventListener('click', (e) => {
    wipe.on = !wipe.on;
    e.target.setAttribute('aria-pressed', String(wipe.on));
    if (!wipe.on) wipe.hide();
    changed(null, true);
  });
}

// Which version buttons can be used with these slots stored.
export function versionButtons(stored) {
  const has = (slot) => stored.includes(slot);
  return { 'recall-A': has('A'), 'recall-B': has('B'), 'wipe-toggle': has('A') && has('B') };
}
