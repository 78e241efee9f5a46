// Opens a timeline's section of the demo gallery in headless Chromium and scrubs its life: before the
// pomodoro's stale date the readout counts down; at it the readout turns to "—"; at the end the island's
// pictures go and the lock screen stays; at the dismissal everything is gone. Playing across the stale
// date turns the readout while the clock runs.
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
  const moments = [
    { at: stale - 5, captions: island, state: 'active', readout: '0:05', dash: false },
    { at: stale, captions: island, state: 'stale', dash: true },
    { at: ended - 1, captions: island, state: 'stale', dash: true },
    { at: ended, captions: ['lock screen'], state: 'ended', dash: true },
    { at: dismissed - 1, captions: ['lock screen'], state: 'ended', dash: true },
    { at: dismissed, captions: [], state: 'dismissed' },
  ];
  for (const moment of moments) {
    await scrub(moment.at);
    const now = await shown();
    const where = `at +${moment.at} s`;
    if (JSON.stringify(now.captions) !== JSON.stringify(moment.captions))
      fail(`${where}: pictures ${JSON.stringify(now.captions)}, expected ${JSON.stringify(moment.captions)}`);
    if (!now.state.includes(moment.state)) fail(`${where}: the readout says "${now.state}", not ${moment.state}`);
    if (moment.captions.length === 0 && !now.nothing) fail(`${where}: no word that nothing is shown`);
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

  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join(' | ')}`);
  if (!failures.length) console.log('scrubber browser test: ok (stale date, end, dismissal, playing across them)');
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}
for (const failure of failures) console.error(`scrubber browser test: FAIL: ${failure}`);
process.exit(failures.length ? 1 : 0);
