// Keeps the page's requests in order without piling up: changes go one at a time, later
// changes to the same parameters replace waiting ones, and only the newest preview is drawn.

export class ChangeQueue {
  constructor(send) {
    this.send = send;  // async (change) => state
    this.queue = [];
    this.busy = false;
  }

  // Resolves with the state after this change, or after the waiting change it joined.
  push(change) {
    const last = this.queue[this.queue.length - 1];
    if (last && change.gesture && last.change.gesture === change.gesture) {
      last.change = mergeChanges(last.change, change);
      return last.promise;
    }
    const entry = { change };
    entry.promise = new Promise((resolve, reject) => { entry.resolve = resolve; entry.reject = reject; });
    this.queue.push(entry);
    this.pump();
    return entry.promise;
  }

  async pump() {
    if (this.busy || this.queue.length === 0) return;
    this.busy = true;
    const entry = this.queue.shift();
    try {
      entry.resolve(await this.send(entry.change));
    } catch (e) {
      entry.reject(e);
    }
    this.busy = false;
    this.pump();
  }
}

export function mergeChanges(a, b) {
  const set = { ...(a.set || {}), ...(b.set || {}) };
  const reset = [...new Set([...(a.reset || []), ...(b.reset || [])])].filter((n) => !(n in (b.set || {})));
  return { ...a, ...b, set, reset };
}

// Asks for previews; a newer request aborts the one in flight, and an answer is drawn only if
// it is the newest one asked for.
export class PreviewScheduler {
  constructor(fetchPreview, draw) {
    this.fetchPreview = fetchPreview;  // async (request, signal) => preview or null (superseded)
    this.draw = draw;                  // (preview, request) => void
    this.serial = 0;
    this.controller = null;
  }

  // The same request again while it is in flight waits for that one.
  request(request) {
    const key = previewKey(request);
    if (this.inFlight && this.inFlight.key === key) return this.inFlight.promise;
    const promise = this.run(request);
    this.inFlight = { key, promise };
    promise.finally(() => { if (this.inFlight && this.inFlight.promise === promise) this.inFlight = null; });
    return promise;
  }

  async run(request) {
    const serial = ++this.serial;
    if (this.controller) this.controller.abort();
    const controller = new AbortController();
    this.controller = controller;
    let preview;
    try {
      preview = await this.fetchPreview(request, controller.signal);
    } catch (e) {
      if (e && e.name === 'AbortError') return false;
      throw e;
    }
    if (serial !== this.serial || !preview) return false;
    this.controller = null;
    this.draw(preview, request);
    return true;
  }
}

export function previewKey(r) {
  return `${r.version}/${r.frame}/${r.proxy ? 'proxy' : 'full'}/${r.before ? 'before' : 'after'}/${r.actual ? '1:1' : 'fit'}` +
    `/${r.output ?? 1}/${r.split ? 'split' : 'whole'}/${r.display ? JSON.stringify([r.display.display, r.display.view]) : ''}`;
}
