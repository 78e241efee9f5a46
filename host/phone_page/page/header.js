'use strict';
// The page's header: whether the page follows the phone's changes, and where and how to push to it.
gallery.module('header', () => {
  const connection = document.querySelector('header .connection');
  const words = { connecting: 'connecting…', live: 'live', reconnecting: 'reconnecting… (is the phone running?)' };
  let problem = null;
  let state = 'connecting';
  const say = () => {
    connection.dataset.state = problem && state === 'live' ? 'problem' : state;
    connection.textContent = problem && state === 'live' ? problem : words[state];
  };
  phone.onConnection((next) => {
    state = next;
    say();
  });
  phone.onProblem((next) => {
    problem = next;
    say();
  });

  const summary = phone.data.phone;
  const list = document.querySelector('header .push-info dl');
  if (!summary) {
    list.closest('details').hidden = true;
    return;
  }
  const entry = (term, value) => {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    const code = document.createElement('code');
    code.textContent = value ?? '—';
    dd.append(code);
    list.append(dt, dd);
  };
  entry('push service', summary.push);
  entry('topic', summary.topic);
  entry('team id', summary.teamId);
  entry('key id', summary.keyId);
  entry('signing key', summary.keyFile);
  entry('certificate', summary.certificateFile ?? 'none: cleartext HTTP/2');
  for (const [type, token] of Object.entries(summary.pushToStartTokens ?? {}))
    entry(`push-to-start token, ${type}`, token);
});
