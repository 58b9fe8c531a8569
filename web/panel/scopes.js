// Scopes beside the preview, drawn by the server from the preview it last rendered, with a
// choice of scale units and vectorscope zoom and the value under the cursor.
import { scopeReading } from './scope_readout.js';

const KINDS = [['waveform', 'Luma waveform'], ['parade', 'RGB parade'], ['vectorscope', 'Vectorscope'], ['histogram', 'Histogram']];

function select(label, id, options, onChange) {
  const wrap = document.createElement('label');
  wrap.textContent = `${label} `;
  const box = document.createElement('select');
  box.id = id;
  for (const [value, text] of options) box.append(new Option(text, value));
  box.addEventListener('change', onChange);
  wrap.append(box);
  return [wrap, box];
}

export class Scopes {
  constructor(container) {
    container.hidden = false;
    this.style = { units: 'code', zoom: 1 };
    this.shown = null;
    const bar = document.createElement('div');
    bar.className = 'scope-options';
    const restyle = () => {
      this.style = { units: this.units.value, zoom: +this.zoom.value };
      if (this.shown) this.update(this.shown.version, this.shown.frame).catch(() => {});
    };
    let units, zoom;
    [units, this.units] = select('Scale', 'scope-units', [['code', '0-255'], ['percent', '%']], restyle);
    [zoom, this.zoom] = select('Vectorscope', 'scope-zoom', [['1', '1x'], ['2', '2x'], ['4', '4x']], restyle);
    this.readout = document.createElement('output');
    this.readout.id = 'scope-readout';
    bar.append(units, zoom, this.readout);
    container.append(bar);
    this.canvases = new Map();
    for (const [kind, title] of KINDS) {
      const heading = document.createElement('h3');
      heading.textContent = title;
      const canvas = document.createElement('canvas');
      canvas.dataset.scope = kind;
      canvas.style.width = '100%';
      canvas.addEventListener('mousemove', (e) => this.read(kind, canvas, e));
      canvas.addEventListener('mouseleave', () => { this.readout.textContent = ''; });
      container.append(heading, canvas);
      this.canvases.set(kind, canvas);
    }
    this.controller = null;
  }

  read(kind, canvas, event) {
    const box = canvas.getBoundingClientRect();
    if (!box.width || !canvas.width) return;
    const x = ((event.clientX - box.left) * canvas.width) / box.width;
    const y = ((event.clientY - box.top) * canvas.height) / box.height;
    this.readout.textContent = scopeReading(kind, x, y, canvas.width, canvas.height, this.style);
  }

  // Follows a drawn preview; a newer preview drops the scopes still on their way.
  async update(version, frame) {
    this.shown = { version, frame };
    if (this.controller) this.controller.abort();
    const controller = new AbortController();
    this.controller = controller;
    const { units, zoom } = this.style;
    try {
      for (const [kind, canvas] of this.canvases) {
        // Drawn at the size shown, so the scale's numbers keep their size.
        const shownWidth = Math.round((canvas.clientWidth || 512) * (window.devicePixelRatio || 1));
        const width = Math.min(2048, Math.max(64, shownWidth));
        const query = new URLSearchParams({ kind, version, frame, units, zoom, width });
        const response = await fetch(`api/scope?${query}`, { signal: controller.signal });
        if (!response.ok) return;
        const height = +response.headers.get('X-Height');
        const data = new Uint8ClampedArray(await response.arrayBuffer());
        if (controller.signal.aborted) return;
        canvas.width = +response.headers.get('X-Width');
        canvas.height = height;
        canvas.getContext('2d').putImageData(new ImageData(data, canvas.width, height), 0, 0);
        canvas.dataset.version = version;
        canvas.dataset.zoom = zoom;
      }
    } catch (e) {
      if (e.name !== 'AbortError') throw e;
    }
  }
}
