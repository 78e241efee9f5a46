'use strict';
// The log: every push and app call the phone received, with its answer, the phone's verdict (applied,
// ignored, dropped) and why, and check's warnings; and each change time brought (stale, ended,
// dismissed). The newest first; the page keeps the last `kept` rows.
gallery.module('log', () => {
  const kept = 500;
  const section = document.querySelector('section.log');
  const table = document.createElement('table');
  table.innerHTML = `<thead><tr><th>time (UTC)</th><th>what</th><th>activity</th><th>answer</th><th>verdict</th>
    <th>why, warnings</th></tr></thead><tbody></tbody>`;
  const wrapper = document.createElement('div');
  wrapper.className = 'scroll';
  wrapper.append(table);
  section.append(wrapper);
  const body = table.tBodies[0];

  // Seconds since 2001 as the time of day, UTC, to the millisecond.
  const referenceDate = Date.UTC(2001, 0, 1);
  const time = (at) => new Date(referenceDate + at * 1000).toISOString().slice(11, 23);
  const iso = (at) => new Date(referenceDate + at * 1000).toISOString();

  function cell(row, text, className) {
    const td = row.insertCell();
    td.textContent = text ?? '';
    if (className) td.className = className;
    return td;
  }

  function what(change) {
    if (change.kind === 'push') return `push ${change.event ?? '(unreadable)'} to ${change.token.slice(0, 8)}…`;
    if (change.kind === 'app') return `app ${change.call}`;
    return `now ${change.state}${change.isStale && change.state !== 'stale' ? ', stale' : ''}`;
  }

  function answer(change) {
    if (change.kind === 'push') return `${change.answer.status}${change.answer.reason ? ` ${change.answer.reason}` : ''}`;
    return change.kind === 'app' ? '200' : '';
  }

  function row(change) {
    const tr = document.createElement('tr');
    tr.dataset.kind = change.kind;
    if (change.verdict) tr.dataset.verdict = change.verdict;
    const at = cell(tr, time(change.at));
    at.title = iso(change.at);
    cell(tr, what(change));
    cell(tr, change.activityId ? change.activityId.slice(0, 8) : '—', 'id').title = change.activityId ?? '';
    cell(tr, answer(change), 'answer');
    cell(tr, change.verdict ?? '', 'verdict');
    const why = cell(tr, change.because ?? '', 'why');
    for (const warning of change.warnings ?? []) {
      const line = document.createElement('div');
      line.className = 'warning';
      line.textContent = `warning: ${warning}`;
      why.append(line);
    }
    return tr;
  }

  phone.onChange((change) => {
    if (change === null) {
      body.replaceChildren();
      return;
    }
    body.prepend(row(change));
    while (body.rows.length > kept) body.lastElementChild.remove();
  });
});
