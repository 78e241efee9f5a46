'use strict';
// The scrubber of a timeline's section: the activity's whole life, from its start to its dismissal,
// with play/pause. The host computed the life's segments (stretches over which what the phone shows
// stays the same apart from timer texts) and drew each distinct look of them once, its pictures marked
// data-group="N"; the scrubber only picks the segment of the moment shown, shows its look's pictures and
// lets the timers tick within it. Marks on the track, each a button that jumps there, show where the
// activity goes stale, ends and is dismissed; the readout says what the phone shows at the moment, and
// Play at the dismissal starts the life again. The section's data carries:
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

  // What the phone shows in a segment, in words.
  function describe(segment) {
    const content = segment.line !== null ? `line ${segment.line}'s content` : 'its content';
    const stale = segment.isStale ? ', past its stale date' : '';
    switch (segment.state) {
      case 'pending': return 'pending: nothing shown yet';
      case 'active': return `active: lock screen and Dynamic Island show ${content}`;
      case 'stale': return `stale: lock screen and Dynamic Island show ${content}, past its stale date`;
      case 'ended': return `ended: the lock screen keeps ${content}${stale} until the dismissal; the Dynamic Island shows nothing`;
      case 'dismissed': return 'dismissed: nothing shown';
      default: return segment.state;
    }
  }

  // The moments that change what the phone shows most, in order: each time the activity goes stale, its
  // end and its dismissal; two at the same moment are one mark.
  function marksOf(life) {
    const marks = [];
    const add = (at, what) => {
      const same = marks.find((mark) => Math.abs(mark.at - at) < 0.5);
      if (same) same.what.push(what);
      else marks.push({ at, what: [what] });
    };
    life.segments.forEach((segment, i) => {
      const wasStale = i > 0 && life.segments[i - 1].isStale;
      if (segment.isStale && !wasStale && segment.state !== 'ended' && segment.state !== 'dismissed')
        add(segment.from, 'stale');
    });
    add(life.endedAt, 'end');
    add(life.dismissedAt, 'dismissed');
    return marks.sort((a, b) => a.at - b.at);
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
          (event.ignored ? ` — ignored: ${event.ignored}` : ' — applied'),
      })));
    // A tick on the track and a button under it per mark; the ticks sit where the slider's thumb does
    // at that moment (its travel is the track less the thumb's width).
    const fraction = (at) => (last > first ? (at - first) / (last - first) : 0);
    const marks = marksOf(life).map((mark) => {
      const label = `${mark.what.join(' · ')} ${offset(mark.at - first)}`;
      const tick = element('span', { className: 'tick', title: label });
      tick.style.setProperty('--at', String(fraction(mark.at)));
      const jump = element('button', { type: 'button', className: 'mark', textContent: label });
      jump.dataset.at = String(mark.at);
      jump.dataset.what = mark.what.join(' ');
      jump.addEventListener('click', () => {
        clearInterval(driver);
        driver = null;
        playing = false;
        page.setMoment(section, mark.at, { running: false });
      });
      return { tick, jump };
    });
    const track = element('div', { className: 'track' }, [slider,
      element('div', { className: 'ticks', ariaHidden: 'true' }, marks.map((m) => m.tick))]);
    const markList = element('div', { className: 'marks', role: 'group', ariaLabel: 'Jump to' },
      marks.map((m) => m.jump));
    const controls = element('div', { className: 'scrubber' }, [play, track, speedChoice, markList, readout]);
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
      // At the dismissal there is nothing left to play: the life starts again.
      if (playing && moment() >= last) page.setMoment(section, first);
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
      readout.value = `${offset(at - first)} · ${describe(segment)}`;
      slider.setAttribute('aria-valuetext', readout.value);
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
