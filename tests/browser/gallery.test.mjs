// Opens the demo gallery in headless Chromium and checks what a person would see: one section per
// example, running timer texts that tick, paused ones that stand still, and no text wider than its box.
//
//   node tests/browser/gallery.test.mjs [path/to/tessary-live-activity]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const slack = 0.5; // points a text may exceed its box by
// At the gallery's moment (5 min 30 s after each start) these count down and up, ...
const runningExamples = ['clock-pomodoro-running.json', 'recording-recording.json'];
// ... these stand still at their pause, and this timer, which ended at 5 min, stays at zero.
const stillExamples = ['clock-paused-with-paused-at.json', 'recording-recording-clock-stopped.json',
  'clock-timer-running.json'];

const failures = [];
const fail = (message) => failures.push(message);

const guard = setTimeout(() => {
  console.error('gallery browser test: FAIL: took longer than 50 s');
  process.exit(1);
}, 50_000);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-gallery-'));
let context;
try {
  const examples = fs.readdirSync(path.join(root, 'examples')).filter((name) => name.endsWith('.json')).sort();
  const gallery = path.join(work, 'gallery');
  const printed = execFileSync(executable, ['demo', '-o', gallery], { cwd: root, encoding: 'utf8' }).trim();
  if (path.resolve(root, printed) !== path.join(gallery, 'index.html'))
    fail(`demo printed "${printed}", not the page it wrote`);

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

  // One section per example, in order, none of them an error box.
  const headings = await page.$$eval('section > h2', (nodes) => nodes.map((node) => node.textContent));
  if (JSON.stringify(headings) !== JSON.stringify(examples))
    fail(`sections ${JSON.stringify(headings)} are not the examples ${JSON.stringify(examples)}`);
  const errorBoxes = await page.$$eval('section .error', (nodes) => nodes.map((node) => node.textContent));
  if (errorBoxes.length) fail(`error boxes on the page: ${errorBoxes.join(' | ')}`);

  const timerTexts = (name) =>
    page.$$eval('section', (sections, name) => {
      const section = sections.find((s) => s.querySelector('h2').textContent === name);
      return section ? [...section.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent) : null;
    }, name);

  const before = new Map();
  for (const name of [...runningExamples, ...stillExamples]) {
    const texts = await timerTexts(name);
    if (!texts?.length) fail(`${name}: no timer text on the page`);
    before.set(name, texts ?? []);
  }
  const started = Date.now();

  // A running timer's text changes within two seconds.
  for (const name of runningExamples) {
    try {
      await page.waitForFunction(
        ({ name, first }) => {
          const section = [...document.querySelectorAll('section')].find(
            (s) => s.querySelector('h2').textContent === name);
          const texts = [...section.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent);
          return texts.length === first.length && texts.every((text, i) => text !== first[i]);
        },
        { name, first: before.get(name) },
        { timeout: Math.max(1, 2000 - (Date.now() - started)), polling: 50 });
    } catch {
      fail(`${name}: timer texts ${JSON.stringify(before.get(name))} did not all change within 2 s ` +
        `(now ${JSON.stringify(await timerTexts(name))})`);
    }
  }

  // Paused and ended ones do not, over the same span and a bit more.
  await page.waitForTimeout(Math.max(0, 2200 - (Date.now() - started)));
  for (const name of stillExamples) {
    const now = await timerTexts(name);
    if (JSON.stringify(now) !== JSON.stringify(before.get(name)))
      fail(`${name}: still timer texts moved from ${JSON.stringify(before.get(name))} to ${JSON.stringify(now)}`);
  }

  // No text, ticked or not, is wider than the box the layout gave it or leaves it sideways.
  const overflows = await page.$$eval('text[data-box]', (texts, slack) =>
    texts.flatMap((text) => {
      const [x, , width] = text.dataset.box.split(' ').map(Number);
      const length = text.getComputedTextLength();
      // The characters' advances, not their ink: a glyph's ink may overhang its advance by design
      // (an Arabic alef with hamza, an emoji), as it does on the phone.
      let left = Infinity, right = -Infinity;
      for (let i = 0; i < text.getNumberOfChars(); i++) {
        for (const point of [text.getStartPositionOfChar(i), text.getEndPositionOfChar(i)]) {
          left = Math.min(left, point.x);
          right = Math.max(right, point.x);
        }
      }
      const bounds = { x: left, width: right - left };
      const where = `${text.closest('section').querySelector('h2').textContent} "${text.textContent}"`;
      if (length > width + slack) return [`${where}: ${length.toFixed(2)} pt long in a box ${width} pt wide`];
      if (bounds.x < x - slack || bounds.x + bounds.width > x + width + slack)
        return [`${where}: spans ${bounds.x.toFixed(2)}..${(bounds.x + bounds.width).toFixed(2)}, ` +
          `its box ${x}..${x + width}`];
      return [];
    }), slack);
  overflows.forEach(fail);

  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join(' | ')}`);
  if (!failures.length)
    console.log(`gallery browser test: ok (${headings.length} sections, ticking and paused timers, every text in its box)`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}

for (const failure of failures.slice(0, 20)) console.error(`gallery browser test: FAIL: ${failure}`);
if (failures.length > 20) console.error(`gallery browser test: FAIL: ... and ${failures.length - 20} more`);
process.exit(failures.length ? 1 : 0);
