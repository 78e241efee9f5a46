// apns2 against the phone, as a developer's server uses it: an ApnsClient given the phone's key, key id
// and team id, with `host` 127.0.0.1 — apns2 always connects to port 443 of its host, so the phone's push
// service listens on 127.0.0.1:443 — and the phone's self-signed certificate trusted through
// NODE_EXTRA_CA_CERTS. A timer is started by push, updated twice and ended; a push after the end and one
// signed with another key come back as the library's ApnsError (410 Unregistered, 403
// InvalidProviderToken), also emitted under their reasons. Then SIGTERM ends the phone with 0.
// Exits 77 (skipped) when port 443 cannot be bound: that needs root or CAP_NET_BIND_SERVICE.
//
//   node tests/push_clients/apns2.test.mjs [path/to/tessary-live-activity]
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { liveActivityFlow } from './flow.mjs';
import {
  appInterface, check, fail, finish, requirePackage, root, runTrusting, scratchFolder, skipped, startPhone,
} from './phone.mjs';

const name = 'apns2 clients';

// Why 127.0.0.1:443 cannot be listened on, or null when it can.
const port443Problem = () => new Promise((resolve) => {
  const server = net.createServer();
  server.once('error', (error) => resolve(error.code === 'EACCES'
    ? 'binding port 443 needs root or CAP_NET_BIND_SERVICE'
    : `127.0.0.1:443 cannot be listened on (${error.code}${error.code === 'EADDRINUSE' ? ': in use' : ''})`));
  server.listen(443, '127.0.0.1', () => server.close(() => resolve(null)));
});

if (!process.env.TESSARY_PHONE) {
  requirePackage('apns2', name);
  const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
  const problem = await port443Problem();
  if (problem) {
    console.log(`${name}: skipped: apns2 connects to port 443 only, and ${problem}`);
    process.exit(skipped);
  }
  const work = scratchFolder('apns2');
  let phone;
  try {
    phone = await startPhone(executable, path.join(work, 'state'), ['--push', '127.0.0.1:443']);
    const code = await runTrusting(fileURLToPath(import.meta.url), phone);
    check(code === 0, `the server process using apns2 ended with ${code}`);
    const how = await phone.stop();
    check(how.code === 0, `SIGTERM ended the phone with ${JSON.stringify(how)}: ${phone.stderr()}`);
  } catch (error) {
    fail(error.stack);
  } finally {
    await phone?.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
  finish(name);
}

// The developer's server.
const { ApnsClient, ApnsError, Errors, Notification, Priority, PushType } = await import('apns2');
const summary = JSON.parse(process.env.TESSARY_PHONE);
const clientWith = (signingKey) => new ApnsClient({
  team: summary.teamId,
  keyId: summary.keyId,
  signingKey,
  defaultTopic: summary.topic,
  host: new URL(summary.push).hostname,
  requestTimeout: 10_000,
});
const { privateKey: otherKey } = crypto.generateKeyPairSync('ec', {
  namedCurve: 'prime256v1', privateKeyEncoding: { type: 'pkcs8', format: 'pem' },
  publicKeyEncoding: { type: 'spki', format: 'pem' },
});

const emitted = [];
const sendWith = (client) => {
  client.on(Errors.error, (error) => emitted.push(`${error.statusCode} ${error.reason}`));
  return async (token, aps) => {
    try {
      await client.send(new Notification(token, { type: PushType.liveactivity, priority: Priority.immediate, aps }));
      return { status: 200 };
    } catch (error) {
      if (!(error instanceof ApnsError)) return { error: error.stack };
      return { status: error.statusCode, reason: error.reason };
    }
  };
};

const client = clientWith(fs.readFileSync(summary.keyFile));
const wrongClient = clientWith(otherKey);
try {
  await liveActivityFlow({
    name: 'apns2', summary, app: appInterface(summary), send: sendWith(client),
    sendWithWrongKey: sendWith(wrongClient), attributesType: 'ClockActivityAttributes',
  });
  check(JSON.stringify(emitted) === JSON.stringify(['410 Unregistered', '403 InvalidProviderToken']),
    `apns2 emitted ${JSON.stringify(emitted)}, not the 410 and the 403`);
} catch (error) {
  fail(error.stack);
} finally {
  await client.close();
  await wrongClient.close();
}
finish(`${name} (server)`);
