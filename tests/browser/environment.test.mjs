// Opens the demo gallery in headless Chromium and switches its display-environment controls: each
// setting redraws the pictures (the 430-pt phone's are wider, light appearance changes the named colours,
// right to left moves the badge to the right, a larger text size draws larger text), timer texts keep
// ticking in the new pictures, and no text is wider than its box or leaves it.
//
//   node tests/browser/environment.test.mjs [path/to/tessary-live-activity]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const slack = 0.5; // points a text may exceed its box by
const running = 'recording-recording.json'; // its elapsed time counts up at the gallery's moment

const failures = [];
const fail = (message) => failures.push(message);

const guard = setTimeout(() => {
  console.error('gallery environment test: FAIL: took longer than 80 s');
  process.exit(1);
}, 80_000);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-environment-'));
let context;
try {
  const gallery = path.join(work, 'gallery');
  execFileSync(executable, ['demo', '-o', gallery], { cwd: root, encoding: 'utf8' });
  const size = fs.statSync(path.join(gallery, 'index.html')).size;
  if (size > 4_000_000) fail(`the page is ${size} bytes, over 4 MB`);

  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const scriptErrors = [];
  page.on('pageerror', (error) => scriptErrors.push(error.stack ?? error.message));
  await page.goto(pathToFileURL(path.join(gallery, 'index.html')).href);

  const axes = await page.$$eval('form.environment select', (selects) =>
    selects.map((select) => ({ name: select.name, values: [...select.options].map((o) => o.value), base: select.value })));
  const names = axes.map((axis) => axis.name).sort();
  if (JSON.stringify(names) !== JSON.stringify(['appearance', 'device', 'layoutDirection', 'textSize']))
    fail(`controls ${JSON.stringify(names)}`);

  // What a person would compare between environments, for the running recording's section.
  const look = () => page.$$eval('section', (sections, name) => {
    const section = sections.find((s) => s.querySelector('h2').textContent === name);
    const svgs = [...section.querySelectorAll('.pictures > figure > svg')];
    const lock = svgs[0];
    const image = lock.querySelector('svg');
    const texts = [...lock.querySelectorAll('text')];
    return {
      widths: svgs.map((svg) => Number(svg.getAttribute('width'))),
      fills: [...new Set([...section.querySelectorAll('[fill]')].map((e) => e.getAttribute('fill')))].sort().join(' '),
      badgeX: image ? Number(image.getAttribute('x')) : null,
      largestFont: Math.max(...texts.map((t) => Number(t.getAttribute('font-size')))),
      timers: [...section.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent),
    };
  }, running);

  // Every character of every line between its box's sides, within the slack. Chromium places glyphs at
  // rounded advances, so its lines differ from the layout's by up to about 0.2 % of their length. A word
  // of a joining script cut by an ellipsis is drawn as a piece, which the browser shapes with other
  // joining forms than the whole word the layout measured: such lines may differ by 0.05 em more.
  const overflows = () => page.$$eval('text[data-box]', (texts, slack) =>
    texts.flatMap((text) => {
      const count = text.getNumberOfChars();
      if (!count) return [];
      const [x, , width] = text.dataset.box.split(' ').map(Number);
      const cutRightToLeft = text.textContent.includes('\u2026') && text.querySelector('tspan[direction="rtl"]');
      const allowed = slack + 0.003 * width + (cutRightToLeft ? 0.05 * Number(text.getAttribute('font-size')) : 0);
      let left = Infinity, right = -Infinity;
      for (let i = 0; i < count; ++i) {
        const start = text.getStartPositionOfChar(i).x, end = text.getEndPositionOfChar(i).x;
        left = Math.min(left, start, end);
        right = Math.max(right, start, end);
      }
      if (left >= x - allowed && right <= x + width + allowed) return [];
      const where = `${text.closest('section').querySelector('h2').textContent} "${text.textContent}"`;
      return [`${where}: spans ${left.toFixed(2)}..${right.toFixed(2)}, its box ${x}..${x + width}`];
    }), slack);

  async function choose(axis, value) {
    await page.selectOption(`form.environment select[name="${axis}"]`, value);
    await page.waitForFunction(({ axis, value, base }) => {
      const form = document.querySelector('form.environment');
      const key = value === base ? '' : `${axis}=${value}`;
      return form.dataset.state === 'shown' && form.dataset.environment === key;
    }, { axis, value, base: axes.find((a) => a.name === axis).base }, { timeout: 5000 });
  }

  const base = await look();
  const expectations = {
    'device=430': (now) => now.widths[0] > base.widths[0] || `lock screen ${now.widths[0]} not wider than ${base.widths[0]}`,
    'appearance=light': (now) => now.fills !== base.fills || 'no colour changed',
    'appearance=alwaysOn': (now) => now.fills !== base.fills || 'no colour changed',
    'layoutDirection=rightToLeft': (now) => now.badgeX > base.badgeX || `badge at ${now.badgeX}, was ${base.badgeX}`,
    'textSize=accessibility3': (now) => now.largestFont > base.largestFont || 'no larger text',
    'textSize=xSmall': (now) => now.largestFont < base.largestFont || 'no smaller text',
  };
  let switched = 0;
  for (const axis of axes) {
    for (const value of axis.values) {
      if (value === axis.base) continue;
      const key = `${axis.name}=${value}`;
      await choose(axis.name, value);
      ++switched;
      const now = await look();
      const verdict = expectations[key]?.(now);
      if (typeof verdict === 'string') fail(`${key}: ${verdict}`);
      (await overflows()).forEach((overflow) => fail(`${key}: ${overflow}`));
      if (key === 'textSize=accessibility3') {
        // The new pictures' timers tick.
        try {
          await page.waitForFunction(({ name, first }) => {
            const section = [...document.querySelectorAll('section')].find((s) => s.querySelector('h2').textContent === name);
            const texts = [...section.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent);
            return texts.some((text, i) => text && text !== first[i]);
          }, { name: running, first: now.timers }, { timeout: 2500, polling: 50 });
        } catch {
          fail(`${key}: timer texts ${JSON.stringify(now.timers)} did not tick`);
        }
      }
    }
    await choose(axis.name, axis.base);
  }
  const back = await look();
  if (JSON.stringify(back.widths) !== JSON.stringify(base.widths) || back.fills !== base.fills)
    fail('the base environment did not come back');

  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join(' | ')}`);
  if (!failures.length)
    console.log(`gallery environment test: ok (${switched} environments, page ${size} bytes, every text in its box)`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}

for (const failure of failures.slice(0, 30)) console.error(`gallery environment test: FAIL: ${failure}`);
if (failures.length > 30) console.error(`gallery environment test: FAIL: ... and ${failures.length - 30} more`);
process.exit(failures.length ? 1 : 0);
