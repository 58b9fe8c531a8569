// The grading panel: loads the effect's parameters, keeps the page in step with the server's
// grade, and shows previews as they come.
import { Controls } from './controls.js';
import { ChangeQueue, PreviewScheduler } from './scheduler.js';
import { Timeline } from './timeline.js';
import { Scopes } from './scopes.js';
import { pixelText } from './scope_readout.js';
import { linkedSet } from './link.js';
import { setUpShortcuts } from './shortcuts.js';
import { Wipe } from './wipe.js';
import { setUpVersions, versionButtons } from './versions.js';
import { displayQuery, setUpDisplay } from './display.js';

const $ = (id) => document.getElementById(id);
const panel = { timings: { release: [], drag: [] }, renders: 0 };
window.panel = panel;

async function call(path, options = {}) {
  const response = await fetch(path, options);
  if (!response.ok) {
    let message = `${response.status}`;
    try { message = (await response.json()).error || message; } catch { /* not JSON */ }
    throw Object.assign(new Error(message), { status: response.status });
  }
  return response;
}
const getJson = async (path) => (await call(path)).json();
const postJson = async (path, body) =>
  (await call(path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) })).json();

function status(text, error = false) {
  $('status').textContent = text;
  $('status').classList.toggle('error', error);
}
const report = (e) => status(e.message, true);

// What the viewer shows is its own state, not the grade's: before/after, 1:1, the output view
// (1 Composite, 2 Luma, 3 Mask, 4 Tonal Range), the split view and the display shown through.
const view = { before: false, actual: false, output: 1, split: false, display: null, picking: null, frame: 0, state: null };
panel.view = view;

async function fetchPreview(request, signal) {
  const asked = performance.now();
  const query = new URLSearchParams({ frame: request.frame, size: request.proxy ? 'proxy' : 'full',
    view: request.before ? 'before' : 'after', version: request.version,
    output: request.output, split: request.split ? 1 : 0, ...displayQuery(request.display) });
  // Fitted into the picture's box, the page needs no more pixels than the box has; 1:1 takes all.
  if (!request.actual) query.set('fit', viewBox());
  if (request.stored) query.set('stored', request.stored);
  const response = await fetch(`api/preview?${query}`, { signal });
  if (response.status === 409) return null;
  if (!response.ok) throw new Error((await response.json()).error);
  const answered = performance.now();
  const data = new Uint8ClampedArray(await response.arrayBuffer());
  return {
    width: +response.headers.get('X-Width'), height: +response.headers.get('X-Height'),
    version: +response.headers.get('X-Version'), renderMs: +response.headers.get('X-Render-Ms'),
    data, asked, answered, received: performance.now(),
  };
}

// The box the picture is fitted into (the limits panel.css sets #preview), in device pixels.
function viewBox() {
  const ratio = devicePixelRatio || 1;
  const width = Math.max(1, Math.round((innerWidth - 700) * ratio));
  const height = Math.max(1, Math.round((innerHeight - 110) * ratio));
  return `${width}x${height}`;
}

function draw(preview, request) {
  if (panel.wipe?.on) return;  // the wipe shows stored versions, not the grade
  const canvas = $('preview');
  if (canvas.width !== preview.width || canvas.height !== preview.height) {
    canvas.width = preview.width;
    canvas.height = preview.height;
  }
  // The proxy is shown at the full picture's size on the page.
  canvas.style.width = view.actual ? `${panel.session.width}px` : '';
  canvas.getContext('2d').putImageData(new ImageData(preview.data, preview.width, preview.height), 0, 0);
  panel.shown = { ...request, width: preview.width, height: preview.height, version: preview.version };
  // Where the time went, for the browser test's report.
  const drawn = performance.now();
  (panel.steps ||= []).push({ proxy: !!request.proxy, wait: preview.asked - (request.t0 ?? preview.asked),
    server: preview.answered - preview.asked, render: preview.renderMs, body: preview.received - preview.answered,
    draw: drawn - preview.received });
  panel.renders++;
  const took = request.t0 ? performance.now() - request.t0 : null;
  if (took !== null && !request.before) panel.timings[request.proxy ? 'drag' : 'release'].push(took);
  status(`${request.before ? 'before' : request.proxy ? 'proxy' : 'full'} ${preview.width}x${preview.height}` +
    (request.before ? '' : ` · render ${preview.renderMs.toFixed(0)} ms`) + (took !== null ? ` · shown in ${took.toFixed(0)} ms` : ''));
  placeSplitLine();
  if (panel.scopes && !request.before) panel.scopes.update(preview.version, request.frame).catch(report);
}

const previews = new PreviewScheduler(fetchPreview, draw);
function preview(proxy = false, t0 = null) {
  if (!view.state) return Promise.resolve(false);
  if (panel.wipe?.on) return panel.wipe.show(`${view.frame} ${view.output} ${view.split} ${view.actual ? '1:1' : viewBox()} ${JSON.stringify(view.display)}`);
  return previews.request({ version: view.state.version, frame: view.frame, proxy, before: view.before,
    output: view.output, split: view.split, display: view.display, actual: view.actual, t0 }).catch(report);
}

const changes = new ChangeQueue((change) => postJson('api/change', change));

function applyState(state) {
  view.state = state;
  panel.state = state;
  panel.controls.show(state);
  $('undo').disabled = !state.canUndo;
  $('redo').disabled = !state.canRedo;
  showView();
  for (const [id, usable] of Object.entries(versionButtons(state.versions || []))) $(id).disabled = !usable;
  panel.timeline?.show(state);
  placeSplitLine();
}

function showView() {
  for (const b of $('output-modes').children) b.setAttribute('aria-checked', String(+b.dataset.item === view.output));
  $('split-toggle').checked = view.split;
}

function placeSplitLine() {
  const line = $('split-line');
  const values = view.state?.values;
  line.hidden = !values || !view.split || view.before;
  if (line.hidden) return;
  // The effect corrects the part above (or left of) the whole percent and copies the rest.
  const percent = Math.min(100, Math.max(0, Math.trunc(values.SplitPercent || 0)));
  const horizontal = values.SplitLayout === 1;
  line.className = horizontal ? 'horizontal' : 'vertical';
  line.style.top = horizontal ? `${percent}%` : '';
  line.style.left = horizontal ? '' : `${percent}%`;
}

// With the link on, a hue or saturation change is measured from where its gesture began.
const link = { on: false, gesture: null, base: null };
function linked(set, gesture) {
  if (!link.on) return set;
  if (!gesture || gesture !== link.gesture) Object.assign(link, { gesture, base: { ...view.state.values } });
  return linkedSet(set, link.base, panel.limits);
}

async function change(set, { dragging = false, gesture = '', t0 = performance.now() } = {}) {
  try {
    set = linked(set, gesture);
    // Settled, the change's full preview is rendered while its answer is on its way.
    const state = await changes.push({ frame: view.frame, gesture, set, ...(dragging ? {} : { settled: true }) });
    if (state.version < view.state.version) return;
    // The preview is asked for first: the controls follow the state while it is on its way.
    view.state = state;
    const shown = preview(dragging, t0);
    applyState(state);
    await shown;
  } catch (e) { report(e); }
}

async function act(promise, t0 = performance.now()) {
  try {
    applyState(await promise);
    await preview(false, t0);
  } catch (e) { report(e); }
}

function reset(names) {
  const list = Array.isArray(names) ? names : [names];
  act(changes.push({ frame: view.frame, reset: list }));
}

// Eyedroppers that solve over the grade on the server, besides the effect's own pickers.
const SOLVES = {
  '@neutral': { path: 'api/neutralise', body: { target: 'grey' }, label: 'an area to make neutral' },
  '@key': { path: 'api/key-from', body: {}, label: 'an area to key' },
};
function showSolved(solved) {
  panel.solved = solved || null;
  $('solve-report').textContent = solved ? solved.message : '';
  $('solve-report').classList.toggle('error', !!solved && !solved.reached);
}

function startPick(name) {
  view.picking = view.picking === name ? null : name;
  $('viewer').classList.toggle('picking', !!view.picking);
  for (const b of document.querySelectorAll('.pick-button')) b.classList.toggle('active', b.dataset.pick === view.picking);
  $('pick-hint').hidden = !view.picking;
  $('pick-hint').textContent = view.picking
    ? `Click or drag over the picture to pick ${SOLVES[view.picking]?.label ?? view.picking} (Esc cancels)` : '';
}

function imagePoint(e) {
  const r = $('preview').getBoundingClientRect();
  const s = panel.session;
  const x = Math.floor((e.clientX - r.left) / r.width * s.width);
  const y = Math.floor((e.clientY - r.top) / r.height * s.height);
  return { x: Math.min(s.width - 1, Math.max(0, x)), y: Math.min(s.height - 1, Math.max(0, y)) };
}

function setUpPicking() {
  const canvas = $('preview'), box = $('pick-area');
  let start = null;
  const area = (a, b) => ({ x0: Math.min(a.x, b.x), y0: Math.min(a.y, b.y), x1: Math.max(a.x, b.x), y1: Math.max(a.y, b.y) });
  canvas.addEventListener('pointerdown', (e) => {
    if (!view.picking) return;
    canvas.setPointerCapture(e.pointerId);
    start = imagePoint(e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!start) return;
    const a = area(start, imagePoint(e)), s = panel.session;
    Object.assign(box.style, { left: `${a.x0 / s.width * 100}%`, top: `${a.y0 / s.height * 100}%`,
      width: `${(a.x1 - a.x0 + 1) / s.width * 100}%`, height: `${(a.y1 - a.y0 + 1) / s.height * 100}%` });
    box.hidden = false;
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!start) return;
    const name = view.picking, a = area(start, imagePoint(e));
    start = null;
    box.hidden = true;
    startPick(null);
    const solve = SOLVES[name];
    act(postJson(solve ? solve.path : 'api/pick', { frame: view.frame, area: a, ...(solve ? solve.body : { name }) })
      .then((state) => { showSolved(state.solved); return state; }));
  });
  addEventListener('keydown', (e) => { if (e.key === 'Escape' && view.picking) startPick(null); });
}

function setUpToolbar(session) {
  const output = session.params.find((p) => p.name === 'Output');
  output.items.forEach((item, i) => {
    const b = document.createElement('button');
    b.textContent = item;
    b.dataset.item = i + 1;
    b.setAttribute('role', 'radio');
    b.addEventListener('click', () => { view.output = i + 1; showView(); preview(false); });
    $('output-modes').append(b);
  });
  $('split-toggle').addEventListener('change', (e) => {
    view.split = e.target.checked;
    placeSplitLine();
    preview(false);
  });
  for (const name of Object.keys(SOLVES)) $(`solve-${name.slice(1)}`).addEventListener('click', () => startPick(name));
  $('link-toggle').addEventListener('change', (e) => { link.on = e.target.checked; link.gesture = null; });
  $('before-after').addEventListener('click', (e) => {
    view.before = !view.before;
    e.target.setAttribute('aria-pressed', String(view.before));
    e.target.textContent = view.before ? 'After' : 'Before';
    placeSplitLine();
    preview(false);
  });
  $('zoom').addEventListener('click', (e) => {
    view.actual = !view.actual;
    e.target.setAttribute('aria-pressed', String(view.actual));
    $('viewer').classList.toggle('actual', view.actual);
    $('preview').style.width = view.actual ? `${session.width}px` : '';
    preview(false);  // 1:1 shows every pixel; fitted, no more than the box holds
  });
  view.display = setUpDisplay($('display'), session.display, (chosen) => { view.display = chosen; preview(false); });
  let resized = null;  // a larger box wants more pixels of the picture
  addEventListener('resize', () => { clearTimeout(resized); resized = setTimeout(() => preview(false), 150); });
  $('undo').addEventListener('click', () => act(postJson('api/undo', { frame: view.frame })));
  $('redo').addEventListener('click', () => act(postJson('api/redo', { frame: view.frame })));
  $('save').addEventListener('click', () => {
    // The grade alone, unless the user asks for the view too (kept apart; render ignores it).
    const withView = $('save-view').checked;
    const query = withView ? `?${new URLSearchParams({ viewer: 1, output: view.output, split: view.split ? 1 : 0,
      before: view.before ? 1 : 0, zoom: view.actual ? 1 : 0, ...displayQuery(view.display) })}` : '';
    download(`api/preset${query}`, 'grade.json', `preset saved as grade.json${withView ? ' with the view' : ''}`);
  });
  if (session.features.lut) {
    $('export-lut').hidden = false;
    $('lut-size').hidden = false;
    $('export-lut').addEventListener('click', () => {
      const size = $('lut-size').value;
      download(`api/lut?size=${size}&frame=${view.frame}`, 'grade.cube', `LUT saved as grade.cube (${size} points)`);
    });
  }
  $('load').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    const text = await file.text();
    act(call(`api/preset?frame=${view.frame}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: text })
      .then((r) => r.json()));
  });
}

// Versions A and B side by side on the preview, split at a line the user drags.
function setUpWipe() {
  panel.wipe = new Wipe($('wipe-line'), $('preview'), {
    fetchVersion: (slot) => fetchPreview({ frame: view.frame, proxy: false, before: false, version: 0,
      output: view.output, split: view.split, display: view.display, actual: view.actual, stored: slot }),
    put: (picture) => {
      const canvas = $('preview');
      if (canvas.width !== picture.width || canvas.height !== picture.height) Object.assign(canvas, { width: picture.width, height: picture.height });
      canvas.style.width = view.actual ? `${panel.session.width}px` : '';
      canvas.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
      panel.wiped = { frame: view.frame, column: picture.column, width: picture.width, height: picture.height };
      status(`wipe: A left of column ${picture.column}, B right`);
    },
    failed: report,
  });
  const post = (path, body) => postJson(path, { ...body, frame: view.frame });
  setUpVersions(document, {
    post,
    changed: (state, refresh) => {
      if (state) applyState(state);
      if (!panel.wipe.on) { panel.wiped = null; placeSplitLine(); }
      if (refresh) preview(false);
    },
    wipe: panel.wipe,
  });
}

// The shown picture's value under the cursor, at the picture's own pixel coordinates.
function setUpPixelReadout(session) {
  const canvas = $('preview');
  canvas.addEventListener('mousemove', (e) => {
    const box = canvas.getBoundingClientRect();
    if (!box.width || !canvas.width) return;
    const cx = Math.min(canvas.width - 1, Math.floor(((e.clientX - box.left) * canvas.width) / box.width));
    const cy = Math.min(canvas.height - 1, Math.floor(((e.clientY - box.top) * canvas.height) / box.height));
    const rgb = [...canvas.getContext('2d').getImageData(cx, cy, 1, 1).data.slice(0, 3)];
    const x = Math.floor((cx * session.width) / canvas.width), y = Math.floor((cy * session.height) / canvas.height);
    $('pixel-readout').textContent = pixelText(x, y, rgb, panel.scopes?.style.units ?? 'code');
  });
  canvas.addEventListener('mouseleave', () => { $('pixel-readout').textContent = ''; });
}

// Fetches first, so that a grade the server cannot write shows its reason instead of a file.
async function download(path, name, done) {
  try {
    const blob = await (await call(path)).blob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    status(done);
  } catch (e) { report(e); }
}

async function start() {
  const session = await getJson('api/session');
  panel.session = session;
  panel.limits = Object.fromEntries(session.params.filter((p) => typeof p.min === 'number').map((p) => [p.name, p]));
  view.frame = session.frames[0];
  const sequence = session.frames.length > 1;
  panel.controls = new Controls($('controls'), session.params, {
    change, reset,
    pick: startPick,
    key: (name) => panel.timeline.toggleKey(name),
    select: (name) => { panel.controls.select(name); panel.timeline?.select(name); },
  }, { keyframes: sequence });
  setUpToolbar(session);
  setUpShortcuts(document, $('help'));
  setUpWipe(session);
  if (session.features.scopes) panel.scopes = new Scopes($('scopes'));
  setUpPicking();
  setUpPixelReadout(session);
  if (sequence) {
    panel.timeline = new Timeline(session, {
      frameChanged: async (frame, dragging) => {
        view.frame = frame;
        try { applyState(await getJson(`api/state?frame=${frame}`)); await preview(dragging); } catch (e) { report(e); }
      },
      keyframe: (body) => act(postJson('api/keyframe', { ...body, shown: view.frame })),
      frame: () => view.frame,
      state: () => view.state,
    });
  }
  applyState(await getJson(`api/state?frame=${view.frame}`));
  await preview(false);
  panel.ready = true;
}

start().catch(report);
