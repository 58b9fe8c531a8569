// The frame slider of a sequence and the keyframes of the selected parameter: click a mark to
// select it, drag it to move it, Delete removes it.
import { keyFrameAt, stripPosition } from './keys.js';

export class Timeline {
  constructor(session, on) {
    this.on = on;
    this.frames = session.frames;
    this.params = new Map(session.params.map((p) => [p.name, p]));
    this.name = null;
    this.selectedKey = null;
    const slider = document.getElementById('frame');
    slider.max = this.frames.length - 1;
    slider.value = 0;
    document.getElementById('timeline').hidden = false;
    const number = document.getElementById('frame-number');
    number.textContent = this.frames[0];
    slider.addEventListener('input', () => { number.textContent = this.frames[+slider.value]; on.frameChanged(this.frames[+slider.value], true); });
    slider.addEventListener('change', () => on.frameChanged(this.frames[+slider.value], false));
    this.strip = document.getElementById('key-strip');
    this.deleteButton = document.getElementById('delete-key');
    this.deleteButton.addEventListener('click', () => this.deleteSelected());
    addEventListener('keydown', (e) => { if (e.key === 'Delete' && this.selectedKey !== null && e.target.tagName !== 'INPUT') this.deleteSelected(); });
  }

  range() { return [this.frames[0], this.frames[this.frames.length - 1]]; }

  select(name) {
    const p = this.params.get(name);
    if (!p || !p.animatable) return;
    this.name = name;
    this.selectedKey = null;
    document.getElementById('key-param').textContent = p.label.trim() || name;
    this.show(this.on.state());
  }

  toggleKey(name) {
    this.select(name);
    const state = this.on.state();
    const frame = this.on.frame();
    const keys = state.keys[name] || [];
    this.on.keyframe({ name, action: keys.includes(frame) ? 'delete' : 'set', frame });
  }

  deleteSelected() {
    if (this.name === null || this.selectedKey === null) return;
    this.on.keyframe({ name: this.name, action: 'delete', frame: this.selectedKey });
    this.selectedKey = null;
  }

  show(state) {
    if (!state) return;
    this.strip.replaceChildren();
    this.deleteButton.disabled = this.selectedKey === null;
    if (this.name === null) return;
    const [first, last] = this.range();
    for (const frame of state.keys[this.name] || []) {
      const mark = document.createElement('div');
      mark.className = 'key-mark' + (frame === this.selectedKey ? ' selected' : '');
      mark.style.left = `${stripPosition(frame, first, last) * 100}%`;
      mark.title = `frame ${frame}`;
      mark.addEventListener('pointerdown', (e) => this.drag(e, mark, frame));
      this.strip.append(mark);
    }
  }

  drag(e, mark, frame) {
    e.preventDefault();
    mark.setPointerCapture(e.pointerId);
    this.selectedKey = frame;
    this.deleteButton.disabled = false;
    const [first, last] = this.range();
    const rect = this.strip.getBoundingClientRect();
    let to = frame;
    const move = (ev) => {
      to = keyFrameAt((ev.clientX - rect.left) / rect.width, first, last);
      mark.style.left = `${stripPosition(to, first, last) * 100}%`;
    };
    const up = () => {
      mark.removeEventListener('pointermove', move);
      mark.removeEventListener('pointerup', up);
      if (to !== frame) {
        this.selectedKey = to;
        this.on.keyframe({ name: this.name, action: 'move', frame, to });
      } else {
        this.show(this.on.state());
      }
    };
    mark.addEventListener('pointermove', move);
    mark.addEventListener('pointerup', up);
  }
}
