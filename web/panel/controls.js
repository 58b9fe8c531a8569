// The parameter panel, built from the effect's registrations: groups as twirls, and one
// control per parameter kind. Changes go out through `on`; `show` puts values back.
import { paramTree, wheelPair, sliderStep, formatNumber } from './param_tree.js';
import { opensAtStart } from './folding.js';
import { wheelValues, wheelPoint, balanceColourAtAngle, dialAngle, turnBy, dragPoint, wheelReadout } from './wheel.js';

let gestureSerial = 0;
const newGesture = () => `g${Date.now()}-${++gestureSerial}`;
const el = (tag, props = {}, ...children) => {
  const node = Object.assign(document.createElement(tag), props);
  for (const c of children) node.append(c);
  return node;
};
const toHex = (rgb) => '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
const fromHex = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

export class Controls {
  // on: { change(set, {dragging, gesture, t0}), reset(name), pick(name), key(name), select(name) }
  constructor(container, params, on, { keyframes }) {
    this.on = on;
    this.keyframes = keyframes;
    this.views = new Map();  // name -> { show(value), setKey(on) }
    this.rows = new Map();
    this.wheels = [];
    this.dragging = new Set();
    const tree = paramTree(params);
    for (const child of tree.children) container.append(this.node(child));
  }

  node(child) {
    if (child.param) return this.row(child.param);
    const g = child.group;
    const details = el('details', { open: opensAtStart(g.name) }, el('summary', { textContent: g.label }));
    details.dataset.group = g.name;
    const pair = wheelPair(child.children);
    if (pair) details.append(this.wheel(pair));
    for (const c of child.children) details.append(this.node(c));
    return details;
  }

  row(p) {
    const blank = p.label.trim() === '';
    const name = el('span', { className: 'name', textContent: blank ? (p.checkboxLabel || p.name) : p.label, title: p.name });
    const line = el('span', { className: 'value-line' });
    const extra = el('span');
    const row = el('div', { className: 'param' }, name, line, extra);
    row.dataset.name = p.name;
    const help = p.help || {};
    if (help.summary) {
      row.title = [help.summary, help.details, help.unit && `Unit: ${help.unit}`].filter(Boolean).join('\n\n');
      row.append(el('div', { className: 'description', textContent: help.summary }));
    }
    row.addEventListener('dblclick', (e) => {
      if (e.target.closest('button')) return;
      this.on.reset(p.name);
    });
    row.addEventListener('pointerdown', () => this.on.select(p.name));
    const build = { float: this.slider, popup: this.popup, checkbox: this.checkbox, angle: this.dial, colour: this.colour }[p.kind];
    const view = build.call(this, p, line);
    if (p.animatable && this.keyframes) {
      const key = el('button', { className: 'key-button', textContent: '\u25C7', title: 'Keyframe at this frame' });
      key.addEventListener('click', () => this.on.key(p.name));
      extra.append(key);
      view.setKey = (on) => { key.classList.toggle('on', on); key.textContent = on ? '\u25C6' : '\u25C7'; };
    }
    this.views.set(p.name, view);
    this.rows.set(p.name, row);
    return row;
  }

  send(set, dragging, gesture) {
    this.on.change(set, { dragging, gesture, t0: performance.now() });
  }

  slider(p, line) {
    const step = sliderStep(p.precision);
    const range = el('input', { type: 'range', min: p.min, max: p.max, step, value: p.default });
    const number = el('input', { type: 'number', min: p.min, max: p.max, step, value: p.default });
    range.setAttribute('aria-label', p.label);
    range.title = number.title = `${p.min} to ${p.max}${p.percent ? ' %' : ''} (double-click: ${p.default})`;
    line.append(range, number);
    if (p.percent) line.append(el('span', { className: 'unit', textContent: '%' }));
    let gesture = '';
    range.addEventListener('pointerdown', () => { gesture = newGesture(); this.dragging.add(p.name); });
    range.addEventListener('input', () => {
      number.value = formatNumber(+range.value, p.precision);
      this.send({ [p.name]: +range.value }, this.dragging.has(p.name), gesture || newGesture());
    });
    range.addEventListener('change', () => {
      this.dragging.delete(p.name);
      this.send({ [p.name]: +range.value }, false, gesture || newGesture());
      gesture = '';
    });
    number.addEventListener('change', () => {
      if (number.value === '' || !Number.isFinite(+number.value)) return;
      const v = Math.min(p.max, Math.max(p.min, +number.value));
      this.send({ [p.name]: v }, false, newGesture());
    });
    return {
      show: (v) => {
        if (this.dragging.has(p.name)) return;
        range.value = v;
        number.value = formatNumber(v, p.precision);
        // A value the effect wrote may lie outside the slider; the box shows it as it is.
        range.classList.toggle('outside', typeof v !== 'number' || v < p.min || v > p.max);
      },
    };
  }

  popup(p, line) {
    const select = el('select');
    p.items.forEach((item, i) => select.append(el('option', { value: i + 1, textContent: item })));
    select.setAttribute('aria-label', p.label);
    select.addEventListener('change', () => this.send({ [p.name]: +select.value }, false, newGesture()));
    line.append(select);
    return { show: (v) => { select.value = v; } };
  }

  checkbox(p, line) {
    const box = el('input', { type: 'checkbox' });
    const label = el('label', {}, box, ' ' + (p.label.trim() === '' ? '' : p.checkboxLabel.trim()));
    box.addEventListener('change', () => this.send({ [p.name]: box.checked }, false, newGesture()));
    line.append(label);
    return { show: (v) => { box.checked = !!v; } };
  }

  dial(p, line) {
    const size = 34;
    const canvas = el('canvas', { className: 'dial', width: size * 2, height: size * 2 });
    const number = el('input', { type: 'number', step: 0.1, value: p.default });
    line.append(canvas, number, el('span', { className: 'unit', textContent: '\u00B0' }));
    let value = p.default;
    const draw = () => {
      const c = canvas.getContext('2d');
      c.clearRect(0, 0, size * 2, size * 2);
      c.strokeStyle = '#8b9098'; c.lineWidth = 3;
      c.beginPath(); c.arc(size, size, size - 4, 0, 2 * Math.PI); c.stroke();
      const a = (value - 90) * Math.PI / 180;
      c.strokeStyle = '#4c9be8'; c.lineWidth = 4;
      c.beginPath(); c.moveTo(size, size); c.lineTo(size + (size - 6) * Math.cos(a), size + (size - 6) * Math.sin(a)); c.stroke();
    };
    let last = null, gesture = '';
    const pointerAngle = (e) => {
      const r = canvas.getBoundingClientRect();
      return dialAngle(e.clientX - r.left - r.width / 2, e.clientY - r.top - r.height / 2);
    };
    canvas.addEventListener('pointerdown', (e) => {
      canvas.setPointerCapture(e.pointerId);
      last = pointerAngle(e); gesture = newGesture(); this.dragging.add(p.name);
    });
    canvas.addEventListener('pointermove', (e) => {
      if (last === null) return;
      const now = pointerAngle(e);
      value = Math.round((value + turnBy(last, now)) * 10) / 10;
      last = now;
      draw(); number.value = value;
      this.send({ [p.name]: value }, true, gesture);
    });
    canvas.addEventListener('pointerup', () => {
      if (last === null) return;
      last = null; this.dragging.delete(p.name);
      this.send({ [p.name]: value }, false, gesture);
    });
    number.addEventListener('change', () => this.send({ [p.name]: +number.value }, false, newGesture()));
    draw();
    return { show: (v) => { if (this.dragging.has(p.name)) return; value = v; number.value = formatNumber(v, 2); draw(); } };
  }

  colour(p, line) {
    const swatch = el('input', { type: 'color', className: 'swatch', value: toHex(p.default) });
    const pick = el('button', { className: 'tool pick-button', textContent: 'Pick', title: 'Click or drag over the preview' });
    pick.dataset.pick = p.name;
    swatch.addEventListener('change', () => this.send({ [p.name]: fromHex(swatch.value) }, false, newGesture()));
    pick.addEventListener('click', () => this.on.pick(p.name));
    line.append(swatch, pick);
    return { show: (v) => { swatch.value = toHex(v); } };
  }

  wheel({ angle, magnitude }) {
    const size = 150, scale = 2, radius = size * scale / 2 - 6;
    const canvas = el('canvas', { className: 'wheel', width: size * scale, height: size * scale });
    canvas.dataset.wheel = magnitude.name;
    canvas.title = 'Balance: the picture moves toward the colour under the point (laid out as the vectorscope); distance from the centre is the magnitude';
    const background = document.createElement('canvas');
    background.width = background.height = size * scale;
    const bg = background.getContext('2d');
    const image = bg.createImageData(size * scale, size * scale);
    for (let y = 0; y < size * scale; y++) {
      for (let x = 0; x < size * scale; x++) {
        const dx = x - size * scale / 2, dy = y - size * scale / 2, d = Math.hypot(dx, dy);
        if (d > radius) continue;
        const { angle: a } = wheelValues(dx, dy, radius, 1);
        const rgb = balanceColourAtAngle(a, 60 * d / radius);
        const i = (y * size * scale + x) * 4;
        image.data.set([...rgb, 255], i);
      }
    }
    bg.putImageData(image, 0, 0);
    const state = { angle: angle.default, magnitude: magnitude.default };
    const draw = () => {
      const c = canvas.getContext('2d');
      c.clearRect(0, 0, canvas.width, canvas.height);
      c.drawImage(background, 0, 0);
      const { x, y } = wheelPoint(state.angle % 360, state.magnitude, radius, magnitude.max);
      c.strokeStyle = '#fff'; c.lineWidth = 3;
      c.beginPath(); c.arc(size * scale / 2 + x, size * scale / 2 + y, 8, 0, 2 * Math.PI); c.stroke();
    };
    let gesture = null, point = null, pointer = null;
    const readout = el('output', { className: 'wheel-readout' });
    readout.dataset.wheel = magnitude.name;
    const values = (e) => {
      const r = canvas.getBoundingClientRect();
      const now = { x: (e.clientX - r.left) * scale - size * scale / 2, y: (e.clientY - r.top) * scale - size * scale / 2 };
      // Shift-drag starts from where the point is, not where the pointer went down.
      if (e.shiftKey && !point) point = wheelPoint(state.angle % 360, state.magnitude, radius, magnitude.max);
      point = dragPoint(point, pointer, now, e.shiftKey);
      pointer = now;
      const v = wheelValues(point.x, point.y, radius, magnitude.max);
      state.angle = Math.round(v.angle * 100) / 100;
      state.magnitude = Math.round(Math.max(magnitude.min, v.magnitude) * 100) / 100;
      readout.textContent = wheelReadout(state.angle, state.magnitude, e.shiftKey);
      draw();
      return { [angle.name]: state.angle, [magnitude.name]: state.magnitude };
    };
    canvas.addEventListener('pointerdown', (e) => {
      canvas.setPointerCapture(e.pointerId);
      point = pointer = null;
      gesture = newGesture(); this.dragging.add(magnitude.name); this.dragging.add(angle.name);
      this.send(values(e), true, gesture);
    });
    canvas.addEventListener('pointermove', (e) => { if (gesture) this.send(values(e), true, gesture); });
    canvas.addEventListener('pointerup', (e) => {
      if (!gesture) return;
      this.dragging.delete(magnitude.name); this.dragging.delete(angle.name);
      this.send(values(e), false, gesture);
      gesture = null;
      readout.textContent = '';
    });
    canvas.addEventListener('dblclick', () => this.on.reset([angle.name, magnitude.name]));
    this.wheels.push({ angle: angle.name, magnitude: magnitude.name, show: (a, m) => {
      if (gesture) return;
      state.angle = a; state.magnitude = m; draw();
    } });
    draw();
    return el('div', { className: 'wheel-box' }, canvas, readout);
  }

  show(state) {
    for (const [name, value] of Object.entries(state.values)) {
      const view = this.views.get(name);
      if (!view) continue;
      view.show(value);
      if (view.setKey) view.setKey((state.keys[name] || []).includes(state.frame));
    }
    for (const w of this.wheels) w.show(state.values[w.angle], state.values[w.magnitude]);
  }

  select(name) {
    for (const [n, row] of this.rows) row.classList.toggle('selected', n === name);
  }
}
