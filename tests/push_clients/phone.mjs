// Starts `tessary-live-activity phone` for a test and ends it whatever happens: the phone, its state
// folder, its summary line, the app interface, and the payloads a developer's server sends.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const skipped = 77;

// 2001-01-01 in seconds since 1970.
export const referenceDate = Date.UTC(2001, 0, 1) / 1000;
// Now, in seconds since 1970 (push payloads' own moments) and since 2001 (content states' dates).
export const since1970 = () => Math.floor(Date.now() / 1000);
export const since2001 = () => Math.floor(Date.now() / 1000 - referenceDate);

// A recording's pushes as a server sends them: a start to a push-to-start token (asking for an update
// token) and an update.
const recordingState = (statusText) =>
  ({ phase: 'recording', startedAt: since2001() - 5, statusText, stopTitle: 'Stop' });
export const startPayload = (noteName) => JSON.stringify({ aps: {
  timestamp: since1970(), event: 'start', 'attributes-type': 'RecordingActivityAttributes',
  attributes: { noteName, noteID: noteName }, 'content-state': recordingState('Recording'),
  alert: { title: noteName, body: 'Recording' }, 'input-push-token': 1 } });
export const updatePayload = (statusText) =>
  JSON.stringify({ aps: { timestamp: since1970(), event: 'update', 'content-state': recordingState(statusText) } });

export const failures = [];
export const fail = (message) => failures.push(message);
export const check = (condition, message) => {
  if (!condition) fail(message);
};

// Every phone still running when this process ends, however it ends, is killed.
const running = new Set();
process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
});
for (const signal of ['SIGINT', 'SIGTERM'])
  process.on(signal, () => process.exit(1));

// Exits 77 (skipped) when an npm package of this folder is not installed (scripts/setup.sh runs
// `npm ci` here).
export function requirePackage(name, test) {
  if (!fs.existsSync(path.join(root, 'tests', 'push_clients', 'node_modules', name, 'package.json'))) {
    console.log(`${test}: skipped: ${name} is not installed (npm ci --prefix tests/push_clients)`);
    process.exit(skipped);
  }
}

export const scratchFolder = (name) => fs.mkdtempSync(path.join(os.tmpdir(), `tessary-${name}-`));

// Runs the phone on `state` and resolves once it has printed its summary line (phone.json).
// Rejects with its standard error when it ends before that. `prefix` runs it through a command that
// execs it, such as taskset.
export async function startPhone(executable, state, extra = [], prefix = []) {
  const command = [...prefix, executable, 'phone', '--state', state, '--page', '127.0.0.1:0', ...extra];
  const child = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
  running.add(child);
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => {
    running.delete(child);
    resolve({ code, signal });
  }));
  const summary = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve(JSON.parse(out.slice(0, out.indexOf('\n'))));
    });
    exited.then(({ code, signal }) =>
      reject(new Error(`phone ended (${signal ?? code}) before it listened: ${stderr.trim()}`)));
  });
  return {
    child,
    summary,
    app: appInterface(summary),
    exited,
    stderr: () => stderr,
    port: Number(new URL(summary.push).port),
    // SIGTERM, and SIGKILL when it has not ended within 10 s; resolves with how it ended.
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return exited;
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
      const how = await exited;
      clearTimeout(timer);
      return how;
    },
    kill() {
      child.kill('SIGKILL');
      return exited;
    },
  };
}

// Calls the phone's app interface: resolves with the status and the JSON answer.
export const appInterface = (summary) => async (method, pathname, body) => {
  const response = await fetch(new URL(pathname, summary.page),
    { method, body: body === undefined ? undefined : JSON.stringify(body) });
  return { status: response.status, json: await response.json() };
};

export const providerToken = (executable, state) =>
  execFileSync(executable, ['provider-token', '--state', state], { encoding: 'utf8' }).trim();

// The activity the app lists with this note name, or undefined.
export async function activityNamed(app, noteName) {
  const { json } = await app('GET', '/app/activities');
  return json.activities.find((activity) => activity.attributes.noteName === noteName);
}

// A process that trusts the phone's certificate as a developer's server would be told to: through
// NODE_EXTRA_CA_CERTS, which Node reads once as it starts. Runs `script` with the summary in
// TESSARY_PHONE (and `env`) and resolves with its exit code.
export function runTrusting(script, phone, env = {}) {
  const child = spawn(process.execPath, [script], {
    stdio: 'inherit',
    env: { ...process.env, ...env, NODE_EXTRA_CA_CERTS: phone.summary.certificateFile,
      TESSARY_PHONE: JSON.stringify(phone.summary) },
  });
  running.add(child);
  return new Promise((resolve) => child.on('exit', (code, signal) => {
    running.delete(child);
    resolve(code ?? (signal ? 1 : 0));
  }));
}

// Ends the test: prints the failures, or `passed`, and exits 1 or 0.
export function finish(name) {
  for (const message of failures) console.error(`${name}: FAIL: ${message}`);
  if (!failures.length) console.log(`${name}: passed`);
  process.exit(failures.length ? 1 : 0);
}
