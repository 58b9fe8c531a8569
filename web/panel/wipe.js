// The wipe between two stored versions: version A left of a line the user drags across the
// preview, version B right of it.

// The first column of B for a line at `fraction` of the picture's width.
export function wipeColumn(fraction, width) {
  return Math.min(width, Math.max(0, Math.round(fraction * width)));
}

// RGBA rows of A up to `column`, of B from there; both pictures are width x height.
export function composeWipe(a, b, width, height, column) {
  if (a.length !== width * height * 4 || b.length !== a.length)
    throw new Error(`wipe: versions of ${a.length} and ${b.length} bytes for a ${width}x${height} picture`);
  const out = new Uint8ClampedArray(b);
  for (let y = 0; y < height; y++) {
    const row = y * width * 4;
    out.set(a.subarray(row, row + column * 4), row);
  }
  return out;
}

// Shows the two versions with the line between them; `fetchVersion(slot)` answers a preview
// of a stored version, `put(picture)` draws a composed one.
export class Wipe {
  constructor(line, canvas, { fetchVersion, put, failed }) {
    Object.assign(this, { line, canvas, fetchVersion, put, failed });
    this.on = false;
    this.fraction = 0.5;
    this.pictures = null;  // the two versions, fetched once for each store
    let dragging = false;
    line.addEventListener('pointerdown', (e) => { dragging = true; line.setPointerCapture(e.pointerId); e.preventDefault(); });
    line.addEventListener('pointermove', (e) => {
      if (!dragging) return;
      const box = canvas.getBoundingClientRect();
      this.moveTo((e.clientX - box.left) / box.width);
    });
    line.addEventListener('pointerup', () => { dragging = false; });
  }

  moveTo(fraction) {
    this.fraction = Math.min(1, Math.max(0, fraction));
    this.line.style.left = `${this.fraction * 100}%`;
    this.compose();
  }

  // A version was stored again, or the frame or view box changed: fetch both anew.
  forget() { this.pictures = null; }

  // `key`: what the pictures depend on besides the versions (frame, view box).
  async show(key = '') {
    if (key !== this.key) Object.assign(this, { key, pictures: null });
    this.line.hidden = false;
    this.line.style.left = `${this.fraction * 100}%`;
    try {
      if (!this.pictures) {
        const [a, b] = await Promise.all([this.fetchVersion('A'), this.fetchVersion('B')]);
        if (!a || !b) return false;
        if (a.width !== b.width || a.height !== b.height) throw new Error('wipe: the versions came at different sizes');
        this.pictures = { a, b };
      }
      this.compose();
      return true;
    } catch (e) { this.failed(e); return false; }
  }

  hide() { this.line.hidden = true; }

  compose() {
    if (!this.on || !this.pictures) return;
    const { a, b } = this.pictures;
    const column = wipeColumn(this.fraction, a.width);
    this.put({ width: a.width, height: a.height, column, data: composeWipe(a.data, b.data, a.width, a.height, column) });
  }
}
