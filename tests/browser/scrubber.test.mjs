// Opens a timeline's section of the demo gallery in headless Chromium and scrubs its life: before the
// pomodoro's stale date the readout counts down; at it the readout turns to "—"; at the end the island's
// pictures go and the lock screen stays; at the dismissal everything is gone, and the scrubber's readout
// says what the phone shows at each. Marks at the stale date, the end and the dismissal jump there.
// Playing across the stale date turns the readout while the clock runs; Play at the dismissal starts the
// life again. A life of hours (the stopwatch ended by the 8-hour limit) is labelled in hours, minutes
// and seconds.
//
//   node tests/browser/scrubber.test.mjs [path/to/tessary-live-activity]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const timeline = 'examples/timelines/pomodoro-stale-at-its-end.jsonl';
const longTimeline = 'examples/timelines/stopwatch-ended-by-the-time-limit.jsonl';
// Its moments, in seconds after its start: stale at its end, ended by its end push, dismissed.
const stale = 30 * 60;
const ended = 32 * 60;
const dismissed = 47 * 60;

const failures = [];
const fail = (message) => failures.push(message);
const guard = setTimeout(() => {
  console.error('scrubber browser test: FAIL: took longer than 50 s');
  process.exit(1);
}, 50_000);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-scrubber-'));
let context;
try {
  const gallery = path.join(work, 'gallery');
  execFileSync(executable, ['demo', '-o', gallery, timeline], { cwd: root, encoding: 'utf8' });
  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(5000); // a missing control fails at once, within the guard
  const scriptErrors = [];
  page.on('pageerror', (error) => scriptErrors.push(error.message));
  await page.goto(pathToFileURL(path.join(gallery, 'index.html')).href);
  await page.waitForSelector('section .scrubber input[type="range"]');

  // What the section shows: the captions of the visible pictures, the lock screen's texts, the readout.
  const shown = () => page.evaluate(() => {
    const section = document.querySelector('section');
    const visible = [...section.querySelectorAll('figure')].filter((figure) => !figure.hidden
      && getComputedStyle(figure).display !== 'none');
    const lockScreen = visible.find((figure) => figure.querySelector('figcaption').textContent === 'lock screen');
    return {
      captions: visible.map((figure) => figure.querySelector('figcaption').textContent),
      lockScreen: lockScreen ? lockScreen.querySelector('svg').textContent.replace(/\s+/g, ' ') : null,
      timers: lockScreen ? [...lockScreen.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent) : [],
      state: section.querySelector('.life-state').textContent,
      nothing: !section.querySelector('.nothing').hidden,
    };
  });
  const scrub = (seconds) => page.evaluate((seconds) => {
    const section = document.querySelector('section');
    const slider = section.querySelector('.scrubber input[type="range"]');
    slider.value = String(Number(slider.min) + seconds);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, seconds);

  // Pause, then look at the moments that matter.
  await page.click('section .scrubber .play');
  const island = ['lock screen', 'expanded island', 'compact island', 'minimal island'];
  // `says`: what the readout tells of the moment, after its offset.
  const moments = [
    { at: stale - 5, captions: island, state: 'active', readout: '0:05', dash: false,
      says: '+0:29:55 · active: lock screen and Dynamic Island show line 3' },
    { at: stale, captions: island, state: 'stale', dash: true,
      says: '+0:30:00 · stale: lock screen and Dynamic Island show line 3\'s content, past its stale date' },
    { at: ended - 1, captions: island, state: 'stale', dash: true },
    { at: ended, captions: ['lock screen'], state: 'ended', dash: true,
      says: '+0:32:00 · ended: the lock screen keeps line 4' },
    { at: dismissed - 1, captions: ['lock screen'], state: 'ended', dash: true },
    { at: dismissed, captions: [], state: 'dismissed', says: '+0:47:00 · dismissed: nothing shown' },
  ];
  for (const moment of moments) {
    await scrub(moment.at);
    const now = await shown();
    const where = `at +${moment.at} s`;
    if (JSON.stringify(now.captions) !== JSON.stringify(moment.captions))
      fail(`${where}: pictures ${JSON.stringify(now.captions)}, expected ${JSON.stringify(moment.captions)}`);
    if (!now.state.includes(moment.state)) fail(`${where}: the readout says "${now.state}", not ${moment.state}`);
    if (moment.captions.length === 0 && !now.nothing) fail(`${where}: no word that nothing is shown`);
    if (moment.says && !now.state.startsWith(moment.says))
      fail(`${where}: the readout says "${now.state}", not "${moment.says}…"`);
    if (moment.readout && !now.timers.includes(moment.readout))
      fail(`${where}: the lock screen's timers show ${JSON.stringify(now.timers)}, not ${moment.readout}`);
    if (moment.dash === true && !now.lockScreen?.includes('—'))
      fail(`${where}: the lock screen does not show "—": ${now.lockScreen}`);
    if (moment.dash === false && now.lockScreen?.includes('—'))
      fail(`${where}: the lock screen shows "—" before the stale date`);
  }

  // Playing from two seconds before the stale date: the timer ticks, then the readout turns to "—".
  await scrub(stale - 2);
  await page.click('section .scrubber .play');
  try {
    await page.waitForFunction(() => {
      const figure = [...document.querySelectorAll('section figure')].find((f) => !f.hidden
        && f.querySelector('figcaption').textContent === 'lock screen');
      return figure && figure.querySelector('svg').textContent.includes('—');
    }, null, { timeout: 5000, polling: 50 });
  } catch {
    fail(`playing across the stale date: still ${JSON.stringify(await shown())} after 5 s`);
  }

  // The marks: one per moment that matters, labelled, in order along the track, each jumping there.
  await page.click('section .scrubber .play'); // paused again
  const marks = await page.evaluate(() => {
    const section = document.querySelector('section');
    const slider = section.querySelector('.scrubber input[type="range"]');
    const track = slider.getBoundingClientRect();
    return {
      first: Number(slider.min),
      last: Number(slider.max),
      track: { left: track.left, width: track.width },
      buttons: [...section.querySelectorAll('.scrubber .mark')].map((b) => ({ label: b.textContent, at: Number(b.dataset.at) })),
      ticks: [...section.querySelectorAll('.scrubber .tick')].map((t) => {
        const box = t.getBoundingClientRect();
        return box.left + box.width / 2;
      }),
    };
  });
  const expectedMarks = [['stale +0:30:00', stale], ['end +0:32:00', ended], ['dismissed +0:47:00', dismissed]];
  if (JSON.stringify(marks.buttons.map((b) => [b.label, b.at - marks.first])) !== JSON.stringify(expectedMarks))
    fail(`marks ${JSON.stringify(marks.buttons)}, not ${JSON.stringify(expectedMarks)} after the start`);
  // A tick sits where the thumb's middle does at its moment: the thumb (16 px) travels the track less its width.
  marks.ticks.forEach((x, i) => {
    const at = marks.buttons[i]?.at ?? NaN;
    const expected = marks.track.left + 8 + (marks.track.width - 16) * (at - marks.first) / (marks.last - marks.first);
    if (!(Math.abs(x - expected) <= 2)) fail(`the tick of ${marks.buttons[i]?.label} is at ${x} px, not ${expected}`);
  });
  for (const [index, state] of [[0, 'stale'], [1, 'ended'], [2, 'dismissed']]) {
    await page.click(`section .scrubber .mark >> nth=${index}`);
    const now = await shown();
    if (!now.state.includes(state)) fail(`the mark "${marks.buttons[index]?.label}" leads to "${now.state}"`);
  }

  // Play at the dismissal: the life starts again, and plays.
  await page.click('section .scrubber .play');
  try {
    await page.waitForFunction(() => {
      const section = document.querySelector('section');
      return section.querySelector('.play').textContent === 'Pause'
        && /^\+0:00:0[1-9] · active/.test(section.querySelector('.life-state').textContent);
    }, null, { timeout: 3000, polling: 50 });
  } catch {
    fail(`Play at the dismissal: ${JSON.stringify(await shown())}, not the start playing`);
  }
  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join(' | ')}`);

  // A life of hours: each moment and push in hours, minutes (0 to 59) and seconds.
  const longGallery = path.join(work, 'long');
  execFileSync(executable, ['demo', '-o', longGallery, longTimeline], { cwd: root, encoding: 'utf8' });
  await page.goto(pathToFileURL(path.join(longGallery, 'index.html')).href);
  await page.waitForSelector('section .scrubber input[type="range"]');
  await page.click('section .scrubber .play');
  await scrub(90 * 60 + 1);
  const long = await page.evaluate(() => {
    const section = document.querySelector('section');
    return {
      readout: section.querySelector('.life-state').textContent,
      marks: [...section.querySelectorAll('.scrubber .mark')].map((b) => b.textContent),
      events: [...section.querySelectorAll('.life-events li')].map((li) => li.textContent),
    };
  });
  if (!long.readout.startsWith('+1:30:01 · active')) fail(`at an hour and a half the readout says "${long.readout}"`);
  if (JSON.stringify(long.marks) !== JSON.stringify(['end +8:00:00', 'dismissed +12:00:00']))
    fail(`the long life's marks are ${JSON.stringify(long.marks)}`);
  if (!long.events[1]?.startsWith('line 2: update at +2:00:00 — applied'))
    fail(`the long life's second push reads "${long.events[1]}"`);
  if (!long.events[2]?.startsWith('line 3: update at +8:20:00 — ignored'))
    fail(`the long life's third push reads "${long.events[2]}"`);

  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join(' | ')}`);
  if (!failures.length)
    console.log('scrubber browser test: ok (stale date, end, dismissal and what the phone shows at each, marks, ' +
      'playing across them and again from the dismissal, a life of hours)');
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}
for (const failure of failures) console.error(`scrubber browser test: FAIL: ${failure}`);
process.exit(failures.length ? 1 : 0);
