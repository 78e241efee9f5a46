// Opens SVGs that `render` wrote in headless Chromium with neither Inter nor Noto available to it (a
// fontconfig configuration that lists DejaVu alone, which the browser needs to start its text), so that
// every text can only be drawn in the faces the SVG embeds: every embedded face loads, no text leaves the
// box the layout gave it, and every timer digit takes the tabular advance the layout set it with (the
// subset keeps the faces' tabular figures for the browser to turn on).
//
//   node tests/browser/svg_fonts.test.mjs [path/to/tessary-live-activity]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const slack = 0.5; // points a text may exceed its box by
const examples = ['recording-recording.json', 'recording-long-texts.json', 'recording-arabic-note.json',
  'recording-emoji-note.json', 'clock-pomodoro-japanese-note.json', 'clock-long-title.json',
  'clock-stopwatch-running.json'];
// Each drawn 5 min 30 s after its start, but the stopwatch, whose readout then shows a 1 among other digits.
const momentOf = (example) => (example === 'clock-stopwatch-running.json' ? '+1h23m47s' : '+5m30s');
const digitSlack = 0.1; // points a digit's advance in the browser may differ from the layout's

const failures = [];
const fail = (message) => failures.push(message);
const guard = setTimeout(() => {
  console.error('svg fonts browser test: FAIL: took longer than 50 s');
  process.exit(1);
}, 50_000);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-svg-fonts-'));
let browser;
try {
  // A fontconfig configuration with DejaVu alone: the browser finds neither Inter nor Noto.
  const config = path.join(work, 'fonts.conf');
  fs.writeFileSync(config, '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n' +
    '<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>' +
    '<include ignore_missing="yes">/etc/fonts/conf.d</include>' + // the system's rendering settings
    `<cachedir>${path.join(work, 'cache')}</cachedir></fontconfig>\n`);
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    env: { ...process.env, FONTCONFIG_FILE: config },
  });
  const page = await browser.newPage();
  let pictures = 0;
  let timerDigits = 0;
  for (const example of examples) {
    const folder = path.join(work, example);
    execFileSync(executable, ['render', path.join(root, 'examples', example), '--format', 'svg', '--at',
      momentOf(example), '-o', folder], { cwd: root, stdio: ['ignore', 'ignore', 'pipe'] });
    for (const file of fs.readdirSync(folder).filter((name) => name.endsWith('.svg')).sort()) {
      const svg = fs.readFileSync(path.join(folder, file), 'utf8');
      await page.setContent(`<!DOCTYPE html><html><body style="margin:0">${svg}</body></html>`);
      const report = await page.evaluate(async ({ slack, digitSlack }) => {
        await Promise.all([...document.fonts].map((face) => face.load().catch(() => {})));
        const faces = [...document.fonts].map((face) => ({ family: face.family, status: face.status }));
        const texts = [...document.querySelectorAll('text[data-box]')].flatMap((text) => {
          const [x, , width] = text.dataset.box.split(' ').map(Number);
          // The characters' advances (a glyph's ink may overhang its advance by design).
          let left = Infinity, right = -Infinity;
          for (let i = 0; i < text.getNumberOfChars(); i++) {
            for (const point of [text.getStartPositionOfChar(i), text.getEndPositionOfChar(i)]) {
              left = Math.min(left, point.x);
              right = Math.max(right, point.x);
            }
          }
          if (left < x - slack || right > x + width + slack)
            return [`"${text.textContent}" spans ${left.toFixed(2)}..${right.toFixed(2)}, its box ${x}..${x + width}`];
          return [];
        });
        // Each digit of a timer text as wide as the layout's tabular advance for it.
        const digits = [...document.querySelectorAll('text[data-timer-start]')].flatMap((text) => {
          const characters = [...(text.dataset.timerCharacters ?? '')];
          const advances = (text.dataset.timerAdvances ?? '').split(' ').map(Number);
          const size = Number(text.getAttribute('font-size'));
          const out = [];
          for (let i = 0; i < text.getNumberOfChars(); i++) {
            const character = text.textContent[i];
            const known = characters.indexOf(character);
            if (!/[0-9]/.test(character) || known < 0) continue;
            const advance = Math.abs(text.getEndPositionOfChar(i).x - text.getStartPositionOfChar(i).x);
            const expected = advances[known] * size;
            if (Math.abs(advance - expected) > digitSlack)
              out.push(`"${character}" of the timer text "${text.textContent}" is ${advance.toFixed(2)} pt wide, ` +
                `the layout's tabular ${expected.toFixed(2)} pt`);
          }
          return out;
        });
        const timerDigits = [...document.querySelectorAll('text[data-timer-start]')]
          .reduce((n, text) => n + (text.textContent.match(/[0-9]/g)?.length ?? 0), 0);
        return { faces, texts, digits, timerDigits, count: document.querySelectorAll('text').length };
      }, { slack, digitSlack });
      const where = `${example} ${file}`;
      if (report.count > 0 && report.faces.length === 0) fail(`${where}: texts but no embedded face`);
      for (const face of report.faces)
        if (face.status !== 'loaded') fail(`${where}: the embedded face ${face.family} is ${face.status}`);
      report.texts.forEach((message) => fail(`${where}: ${message}`));
      report.digits.forEach((message) => fail(`${where}: ${message}`));
      timerDigits += report.timerDigits;
      pictures += 1;
    }
  }
  if (pictures < examples.length * 4) fail(`only ${pictures} pictures were drawn`);
  if (timerDigits < 20) fail(`only ${timerDigits} timer digits were measured`);
  if (!failures.length)
    console.log(`svg fonts browser test: ok (${pictures} pictures, embedded faces only, every text in its box, ` +
      `${timerDigits} timer digits at their tabular advance)`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  clearTimeout(guard);
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
}
for (const message of failures) console.error(`svg fonts browser test: FAIL: ${message}`);
process.exit(failures.length ? 1 : 0);
