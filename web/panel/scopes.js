// Scopes beside the preview, drawn by the server from the preview it last rendered.
const KINDS = [['waveform', 'Luma waveform'], ['parade', 'RGB parade'], ['vectorscope', 'Vectorscope'], ['histogram', 'Histogram']];

export class Scopes {
  constructor(container) {
    container.hidden = false;
    this.canvases = new Map();
    for (const [kind, title] of KINDS) {
      const heading = document.createElement('h3');
      heading.textContent = title;
      const canvas = document.createElement('canvas');
      canvas.dataset.scope = kind;
      canvas.style.width = '100%';
      container.append(heading, canvas);
      this.canvases.set(kind, canvas);
    }
    this.controller = null;
  }

  // Follows a drawn preview; a newer preview drops the scopes still on their way.
  async update(version, frame) {
    if (this.controller) this.controller.abort();
    const controller = new AbortController();
    this.controller = controller;
    try {
      for (const [kind, canvas] of this.canvases) {
        const response = await fetch(`api/scope?${new URLSearchParams({ kind, version, frame })}`, { signal: controller.signal });
        if (!response.ok) return;
        const width = +response.headers.get('X-Width'), height = +response.headers.get('X-Height');
        const data = new Uint8ClampedArray(await response.arrayBuffer());
        if (controller.signal.aborted) return;
        canvas.width = width;
        canvas.height = height;
        canvas.getContext('2d').putImageData(new ImageData(data, width, height), 0, 0);
        canvas.dataset.version = version;
      }
    } catch (e) {
      if (e.name !== 'AbortError') throw e;
    }
  }
}
