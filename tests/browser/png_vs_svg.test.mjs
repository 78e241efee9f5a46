// The PNG the renderer draws itself against the SVG it writes for the same moment, rasterized by headless
// Chromium at the same size: the two must agree to within a small pixel tolerance. Not a golden image:
// both come from the same draw list, so a fault in either writer (a shape, a clip, a blur, a text in the
// wrong place or missing) shows as pixels that differ.
//
//   node tests/browser/png_vs_svg.test.mjs [path/to/tessary-live-activity]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
// Latin, Japanese, Arabic and colour emoji texts, long texts cut with an ellipsis, running and paused
// timers. The Arabic title has a space between its words and its Arabic-Indic digits, at the edge of a
// right-to-left run, which a browser moves to the end of the line when it is the text's last character.
const examples = ['recording-recording.json', 'recording-long-texts.json', 'clock-timer-running.json',
  'clock-paused-with-paused-at.json', 'clock-pomodoro-japanese-note.json', 'recording-emoji-note.json',
  'recording-arabic-note.json'];
const pictures = ['lockScreen', 'expanded', 'compact', 'minimal'];
const scale = 2;
// Two pixels are alike when no premultiplied channel is off by more than this ...
const channelSlack = 48;
// ... and the pictures agree when few pixels have nothing alike near their place in the other, and the
// mean difference is small. Pictures that agree stay under 0.7 % (colour emoji, scaled from their
// bitmaps by two filters, differ most); a picture without its texts differs in 1 % (a compact island)
// to 6 % (a lock screen) of its pixels.
const mostDiffering = 0.0085; // of the picture's pixels
const largestMean = 3; // per premultiplied channel, out of 255

const failures = [];
const fail = (message) => failures.push(message);
const guard = setTimeout(() => {
  console.error('PNG against SVG browser test: FAIL: took longer than 50 s');
  process.exit(1);
}, 50_000);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-png-svg-'));
let context;
try {
  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--force-color-profile=srgb'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.setContent('<!doctype html><canvas></canvas>');

  let compared = 0;
  for (const example of examples) {
    const drawn = {};
    for (const format of ['svg', 'png']) {
      const folder = path.join(work, `${example}-${format}`);
      execFileSync(executable, ['render', path.join('examples', example), '--at', '+5m30s', '--format', format,
        '--scale', String(scale), '-o', folder], { cwd: root });
      drawn[format] = folder;
    }
    for (const picture of pictures) {
      const svg = fs.readFileSync(path.join(drawn.svg, `${picture}.svg`)).toString('base64');
      const png = fs.readFileSync(path.join(drawn.png, `${picture}.png`)).toString('base64');
      const result = await page.evaluate(async ({ svg, png, slack }) => {
        const load = (url) => new Promise((resolve, reject) => {
          const image = new Image();
          image.onload = () => resolve(image);
          image.onerror = () => reject(new Error(`cannot load ${url.slice(0, 30)}`));
          image.src = url;
        });
        const pngImage = await load(`data:image/png;base64,${png}`);
        const svgImage = await load(`data:image/svg+xml;base64,${svg}`);
        const { naturalWidth: width, naturalHeight: height } = pngImage;
        const canvas = document.querySelector('canvas');
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        const pixels = (image) => {
          context.clearRect(0, 0, width, height);
          context.drawImage(image, 0, 0, width, height);
          return context.getImageData(0, 0, width, height).data;
        };
        const a = pixels(pngImage);
        const b = pixels(svgImage);
        // Premultiplied channels: the colour of a nearly transparent pixel counts for little.
        const channel = (data, i, c) => (c === 3 ? data[i + 3] : (data[i + c] * data[i + 3]) / 255);
        const distance = (i, j) => {
          let most = 0;
          for (let c = 0; c < 4; ++c) most = Math.max(most, Math.abs(channel(a, i, c) - channel(b, j, c)));
          return most;
        };
        // A pixel differs when no pixel within one of its place in the other picture is like it: edges
        // that two rasterizers antialias or filter a little differently match a neighbour, a missing or
        // misplaced shape or glyph does not.
        const unmatched = (from, to) => {
          let count = 0;
          let worst = 0;
          let worstAt = null;
          for (let y = 0; y < height; ++y)
            for (let x = 0; x < width; ++x) {
              let best = Infinity;
              for (let dy = -1; dy <= 1 && best > slack; ++dy)
                for (let dx = -1; dx <= 1 && best > slack; ++dx) {
                  const nx = x + dx;
                  const ny = y + dy;
                  if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                  const i = 4 * (y * width + x);
                  const j = 4 * (ny * width + nx);
                  best = Math.min(best, from === a ? distance(i, j) : distance(j, i));
                }
              if (best > slack) {
                ++count;
                if (best > worst) {
                  worst = best;
                  worstAt = [x, y];
                }
              }
            }
          return { count, worst, worstAt };
        };
        const forth = unmatched(a, b);
        const back = unmatched(b, a);
        let total = 0;
        for (let i = 0; i < a.length; i += 4) for (let c = 0; c < 4; ++c) total += Math.abs(channel(a, i, c) - channel(b, i, c));
        const differing = Math.max(forth.count, back.count);
        const { worst, worstAt } = forth.worst >= back.worst ? forth : back;
        return { width, height, differing: differing / (width * height), mean: total / a.length, worst, worstAt };
      }, { svg, png, slack: channelSlack });
      ++compared;
      const name = `${example} ${picture}`;
      const summary = `${(result.differing * 100).toFixed(2)} % of pixels differ, mean ${result.mean.toFixed(2)}, ` +
        `worst ${result.worst.toFixed(0)} at ${result.worstAt}`;
      if (process.env.VERBOSE) console.log(`${name} (${result.width}x${result.height}): ${summary}`);
      if (result.differing > mostDiffering || result.mean > largestMean) fail(`${name}: ${summary}`);
    }
  }
  if (!failures.length)
    console.log(`PNG against SVG browser test: ok (${compared} pictures at ${scale}x agree with Chromium's)`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}

for (const failure of failures.slice(0, 20)) console.error(`PNG against SVG browser test: FAIL: ${failure}`);
if (failures.length > 20) console.error(`PNG against SVG browser test: FAIL: ... and ${failures.length - 20} more`);
process.exit(failures.length ? 1 : 0);
