'use strict';
// The gallery page's core, which every other part of the page builds on.
//
// - gallery.data: what the host wrote into the page (the JSON in <script id="gallery-data">):
//   { moment, sections: [{ name, renderedAt, error, ... }], ... }. A section that could not be drawn
//   has an error and no renderedAt. Parts of the page find their own members there.
// - gallery.sections: one entry per <section data-section="N">: { index, data, element }.
// - gallery.moment(section): the moment the section shows, in seconds since 2001-01-01 UTC. It starts at
//   the moment the section was drawn at and runs with real time, until a part of the page sets it with
//   gallery.setMoment(section, moment, { running }).
// - gallery.onMoment(listener): listener(section, moment) runs for each section once the page starts,
//   whenever a part of the page sets the section's moment, and again at the moment the listener returns
//   (seconds since 2001-01-01 UTC) while the section's clock runs: a listener returns when it next needs
//   to look, e.g. when a timer text next changes, or nothing.
// - gallery.refresh(section): every listener looks at the section again at once; a part that replaces a
//   section's pictures calls it.
// - gallery.module(name, start): a part of the page. Each part is a script of its own in host/page/gallery/
//   (with a style sheet of the same name if it needs one); parts run start(gallery) in file-name order,
//   after this core, once the whole page is parsed.
const gallery = (() => {
  const data = JSON.parse(document.getElementById('gallery-data').textContent);
  const sections = data.sections.map((section, index) => ({
    index,
    data: section,
    element: document.querySelector(`section[data-section="${index}"]`),
  }));
  const clocks = new Map(); // section index -> { at, since, running }
  const listeners = [];
  const wakes = new Map(); // section index -> the earliest moment a listener asked to look again
  const modules = [];
  let timeout = null;

  const now = () => performance.now() / 1000;

  function moment(section) {
    const clock = clocks.get(section.index);
    if (!clock) return null;
    return clock.running ? clock.at + (now() - clock.since) : clock.at;
  }

  function notify(section) {
    const at = moment(section);
    if (at === null) return;
    let wake = Infinity;
    for (const listener of listeners) {
      const next = listener(section, at);
      if (typeof next === 'number' && next > at) wake = Math.min(wake, next);
    }
    if (clocks.get(section.index).running && wake < Infinity) wakes.set(section.index, wake);
    else wakes.delete(section.index);
    schedule();
  }

  // One timer for the whole page: it fires when the first section needs to be looked at again.
  function schedule() {
    if (timeout !== null) clearTimeout(timeout);
    timeout = null;
    let delay = Infinity;
    for (const [index, wake] of wakes) delay = Math.min(delay, wake - moment(sections[index]));
    if (delay === Infinity) return;
    // A few milliseconds late, so that the moment has passed when the listeners look.
    timeout = setTimeout(() => {
      timeout = null;
      const due = [...wakes].filter(([index, wake]) => moment(sections[index]) >= wake);
      for (const [index] of due) wakes.delete(index);
      for (const [index] of due) notify(sections[index]);
      schedule();
    }, Math.min(Math.max(0, delay * 1000) + 5, 2 ** 31 - 1));
  }

  return {
    data,
    sections,
    moment,
    setMoment(section, at, { running = false } = {}) {
      clocks.set(section.index, { at, since: now(), running });
      notify(section);
    },
    onMoment(listener) {
      listeners.push(listener);
    },
    refresh(section) {
      notify(section);
    },
    module(name, start) {
      modules.push({ name, start });
    },
    start() {
      for (const section of sections)
        if (typeof section.data.renderedAt === 'number')
          clocks.set(section.index, { at: section.data.renderedAt, since: now(), running: true });
      for (const { name, start } of modules) {
        try {
          start(this);
        } catch (error) {
          // One part that fails leaves the others working; the error still reaches the console.
          reportError(new Error(`gallery: ${name}: ${error.message}`, { cause: error }));
        }
      }
      for (const section of sections) notify(section);
    },
  };
})();

document.addEventListener('DOMContentLoaded', () => gallery.start());
