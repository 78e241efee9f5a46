'use strict';
// The scrubber of a timeline's section: the activity's whole life, from its start to its dismissal,
// with play/pause. The host computed the life's segments (stretches over which what the phone shows
// stays the same apart from timer texts) and drew each distinct look of them once, its pictures marked
// data-group="N"; the scrubber only picks the segment of the moment shown, shows its look's pictures and
// lets the timers tick within it. The section's data carries:
//   life: { startedAt, endedAt, dismissedAt,             seconds since 2001-01-01 UTC
//           segments: [{ from, until, state, isStale, line, group }],   until null for the last one,
//                                                         group: the look's N, null when nothing is shown
//           events: [{ line, event, at, ignored }] }             ignored: the reason, or null
gallery.module('scrubber', (page) => {
  const speeds = [1, 10, 60, 600];
  const scrubbers = new Map(); // section index -> { show(moment) }

  // "+1:05:30", "-0:00:10": a moment as an offset from the start.
  function offset(seconds) {
    const sign = seconds < 0 ? '-' : '+';
    const whole = Math.floor(Math.abs(seconds) + 1e-6);
    const two = (n) => String(n).padStart(2, '0');
    return `${sign}${Math.floor(whole / 3600)}:${two(Math.floor(whole / 60) % 60)}:${two(whole % 60)}`;
  }

  function element(tag, properties = {}, children = []) {
    const node = Object.assign(document.createElement(tag), properties);
    node.append(...children);
    return node;
  }

  function segmentAt(segments, moment) {
    if (moment < segments[0].from) return -1; // pending
    let low = 0;
    let high = segments.length - 1;
    while (low < high) { // the last segment whose start is at or before the moment
      const middle = Math.ceil((low + high) / 2);
      if (segments[middle].from <= moment) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  function build(section, life) {
    const figures = [...section.element.querySelectorAll('figure[data-group]')];
    const first = life.segments[0].from;
    const last = life.dismissedAt;
    let playing = true;
    let speed = 1;
    let driver = null; // the interval that moves the moment faster than real time

    const play = element('button', { type: 'button', className: 'play', textContent: 'Pause' });
    const slider = element('input', {
      type: 'range', min: String(first), max: String(last), step: 'any', className: 'scrub',
      ariaLabel: `Moment of ${section.data.name}`,
    });
    const speedChoice = element('select', { className: 'speed', ariaLabel: 'Speed' },
      speeds.map((s) => element('option', { value: String(s), textContent: `${s}×` })));
    const readout = element('output', { className: 'life-state' });
    const nothing = element('p', { className: 'nothing', hidden: true });
    const events = element('ol', { className: 'life-events' }, life.events.map((event) =>
      element('li', {
        className: event.ignored ? 'ignored' : '',
        textContent: `line ${event.line}: ${event.event} at ${offset(event.at - first)}` +
          (event.ignored ? ` — ignored: ${event.ignored}` : ''),
      })));
    const controls = element('div', { className: 'scrubber' }, [play, slider, speedChoice, readout]);
    const pictures = section.element.querySelector('.pictures');
    section.element.insertBefore(controls, pictures);
    section.element.insertBefore(nothing, pictures);
    section.element.append(events);

    const moment = () => page.moment(section) ?? first;
    function run() {
      clearInterval(driver);
      driver = null;
      if (playing && speed !== 1) {
        let at = moment();
        let since = performance.now();
        page.setMoment(section, at);
        driver = setInterval(() => {
          const now = performance.now();
          at += (now - since) / 1000 * speed;
          since = now;
          page.setMoment(section, at);
        }, 100);
      } else {
        page.setMoment(section, moment(), { running: playing });
      }
    }

    play.addEventListener('click', () => {
      playing = !playing;
      run();
    });
    speedChoice.addEventListener('change', () => {
      speed = Number(speedChoice.value);
      run();
    });
    slider.addEventListener('input', () => {
      clearInterval(driver);
      driver = null;
      page.setMoment(section, Number(slider.value), { running: false });
      if (playing) run();
    });

    function show(at) {
      if (at >= last && playing) { // the end of the life: stop there
        playing = false;
        queueMicrotask(() => { clearInterval(driver); driver = null; page.setMoment(section, last); });
      }
      play.textContent = playing ? 'Pause' : 'Play';
      if (document.activeElement !== slider) slider.value = String(Math.min(Math.max(at, first), last));
      const index = segmentAt(life.segments, at);
      const segment = index < 0
        ? { state: 'pending', isStale: false, line: null, group: null, until: first }
        : life.segments[index];
      for (const figure of figures) figure.hidden = segment.group === null || figure.dataset.group !== String(segment.group);
      section.element.dataset.state = segment.state;
      readout.value = `${offset(at - first)} · ${segment.state}` + (segment.isStale && segment.state !== 'stale' ? ' (stale)' : '') +
        (segment.line !== null ? ` · line ${segment.line}` : '');
      const shown = figures.some((figure) => !figure.hidden);
      nothing.hidden = shown;
      nothing.textContent = shown ? '' : `Nothing on the phone: the activity is ${segment.state}.`;
      return segment.until ?? undefined; // look again when the next segment begins
    }
    scrubbers.set(section.index, { show });
  }

  for (const section of page.sections)
    if (section.data.life && section.element) build(section, section.data.life);

  page.onMoment((section, moment) => scrubbers.get(section.index)?.show(moment));
});
