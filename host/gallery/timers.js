'use strict';
// Keeps every timer text of the pictures ticking: at each moment a section shows, each <text> that
// carries a timer (data-timer-* attributes, written by the renderer) shows the timer's text then.
gallery.module('timers', (page) => {
  const number = (value) => (value === undefined ? null : Number(value));

  function timerOf(text) {
    const d = text.dataset;
    return {
      start: number(d.timerStart),
      end: number(d.timerEnd),
      pause: number(d.timerPause),
      countsDown: d.timerCountsDown === 'true',
      showsHours: d.timerShowsHours === 'true',
    };
  }

  // A changed text is anchored at the trailing edge of its box and shrunk if it would not fit.
  function show(text, value) {
    if (text.textContent === value) return;
    const [x, , width] = text.dataset.box.split(' ').map(Number);
    if (!text.dataset.fontSize) text.dataset.fontSize = text.getAttribute('font-size');
    const fontSize = Number(text.dataset.fontSize);
    text.textContent = value;
    text.setAttribute('x', x + width);
    text.setAttribute('text-anchor', 'end');
    text.setAttribute('font-size', fontSize);
    const length = text.getComputedTextLength();
    if (length > width) text.setAttribute('font-size', fontSize * width / length);
  }

  const timers = new Map(); // section index -> [{ text, timer }]
  for (const section of page.sections) {
    if (!section.element) continue;
    timers.set(section.index, [...section.element.querySelectorAll('text[data-timer-start]')]
      .map((text) => ({ text, timer: timerOf(text) })));
  }

  page.onMoment((section, moment) => {
    let next = Infinity;
    for (const { text, timer } of timers.get(section.index) ?? []) {
      show(text, page.timerText(timer, moment));
      next = Math.min(next, page.nextTimerChange(timer, moment) ?? Infinity);
    }
    return next < Infinity ? next : undefined;
  });
});
