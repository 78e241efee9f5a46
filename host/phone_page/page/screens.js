'use strict';
// The phone's surfaces: each picture of GET /pictures in its figure, in place of the one before. A click
// on a piece of the Dynamic Island shows that activity's expanded island (a click on it closes it); the
// Stop button of a recording, on the lock screen and in the expanded island, is a tap:
// POST /app/activities/ID/tap.
//
// A picture of several activities draws each one's piece (a lock-screen panel, a compact or minimal
// island) as an outline, then a group clipped to it, at the top level of the SVG, in the order the
// surface's "order" lists; the page finds them there to know which activity a click is on.
gallery.module('screens', () => {
  const element = phone.section.element;
  const figure = (name) => element.querySelector(`figure[data-surface="${name}"]`);
  const svgNamespace = 'http://www.w3.org/2000/svg';
  const surfaces = ['lockScreen', 'island', 'watch', 'carPlay', 'standBy'];
  let latest = null;
  let expandedId = null; // the activity whose expanded island is shown

  // Puts a picture in a figure, before its caption, or a note that nothing is shown, or its error.
  function place(target, { svg, error, order }) {
    for (const old of target.querySelectorAll(':scope > :not(figcaption)')) old.remove();
    target.dataset.order = (order ?? []).join(' ');
    if (svg) {
      target.insertAdjacentHTML('afterbegin', svg);
      return target.querySelector(':scope > svg');
    }
    const note = document.createElement('p');
    note.className = error ? 'error' : 'nothing';
    note.textContent = error ?? 'nothing shown';
    target.prepend(note);
    return null;
  }

  const pieces = (svg) => [...svg.children].filter((child) => child.localName === 'g' && child.hasAttribute('clip-path'));
  function outlineOf(piece) {
    let shape = piece.previousElementSibling;
    while (shape && shape.localName === 'clipPath') shape = shape.previousElementSibling;
    return shape;
  }

  // A transparent target over `box` in the picture, a button for assistive technology too.
  function target(svg, box, label, action, className) {
    const rect = document.createElementNS(svgNamespace, 'rect');
    for (const [name, value] of Object.entries({ x: box.x, y: box.y, width: box.width, height: box.height }))
      rect.setAttribute(name, value);
    rect.setAttribute('rx', Math.min(box.width, box.height) / 2);
    rect.setAttribute('class', `target ${className}`);
    rect.setAttribute('fill', 'transparent');
    rect.setAttribute('role', 'button');
    rect.setAttribute('tabindex', '0');
    rect.setAttribute('aria-label', label);
    rect.addEventListener('click', (event) => {
      event.stopPropagation();
      action();
    });
    rect.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      action();
    });
    svg.append(rect);
    return rect;
  }

  const contains = (outer, inner) => outer.x <= inner.x + 0.5 && outer.y <= inner.y + 0.5
    && outer.x + outer.width >= inner.x + inner.width - 0.5 && outer.y + outer.height >= inner.y + inner.height - 0.5;

  // The Stop button of a recording that is recording, in `scope` (a panel, or a whole picture): the smallest
  // shape around the text of its title (the text's frame as the renderer wrote it, data-box).
  function stopButton(scope, activity) {
    const state = activity?.contentState;
    if (activity?.attributesType !== 'RecordingActivityAttributes' || state?.phase !== 'recording') return null;
    if (activity.state !== 'active' && activity.state !== 'stale') return null;
    for (const text of scope.querySelectorAll('text[data-box]')) {
      if (text.textContent.trim() !== state.stopTitle.trim()) continue;
      const [x, y, width, height] = text.dataset.box.split(' ').map(Number);
      const title = { x, y, width, height };
      let best = null;
      for (const shape of scope.querySelectorAll('path, rect:not(.target)')) {
        if (shape.closest('[transform], clipPath')) continue;
        const box = shape.getBBox();
        if (contains(box, title) && (!best || box.width * box.height < best.width * best.height)) best = box;
      }
      return best ?? title;
    }
    return null;
  }

  async function tap(activity) {
    const { status, json } = await phone.call('POST', `/app/activities/${activity.id}/tap`);
    if (status !== 200) phone.say?.(`Stop: ${status} ${json?.reason ?? ''}`);
  }

  function stopTargets(scope, svg, activity) {
    const box = stopButton(scope, activity);
    if (box) target(svg, box, `Stop recording ${activity.attributes?.noteName ?? ''}`.trim(), () => tap(activity), 'stop');
  }

  const activityOf = (id) => latest.activities.find((activity) => activity.id === id);

  function showExpanded() {
    const shown = figure('expanded');
    const picture = latest?.expanded.find((each) => each.id === expandedId);
    if (!picture) {
      expandedId = null;
      shown.hidden = true;
      return;
    }
    shown.hidden = false;
    const svg = place(shown, { ...picture, order: [picture.id] });
    if (svg) stopTargets(svg, svg, activityOf(picture.id));
    gallery.refresh(phone.section);
  }

  // The targets of each picture, once it is laid out: finding them measures shapes, which would lay the
  // page out again at once if done while the pictures go in.
  function addTargets(pictures) {
    if (pictures !== latest) return;
    for (const name of ['lockScreen', 'island']) {
      const svg = figure(name).querySelector(':scope > svg');
      if (!svg || svg.querySelector('.target')) continue;
      const order = pictures[name].order;
      const found = pieces(svg);
      // The lock screen shows a piece for each activity, the island for the first one or two. A picture
      // whose pieces cannot be told apart gets no targets rather than wrong ones.
      if (name === 'lockScreen' ? found.length !== order.length : found.length > Math.min(order.length, 2)) continue;
      if (name === 'lockScreen') {
        found.forEach((piece, i) => stopTargets(piece, svg, activityOf(order[i])));
        continue;
      }
      found.forEach((piece, i) => {
        const outline = outlineOf(piece);
        if (!outline) return;
        const expand = () => {
          expandedId = expandedId === order[i] ? null : order[i];
          showExpanded();
        };
        target(svg, outline.getBBox(), `Expand ${activityOf(order[i])?.attributes?.noteName ?? 'the activity'}`,
          expand, 'expand');
      });
    }
    showExpanded();
  }

  function show(pictures) {
    const before = latest;
    latest = pictures;
    for (const name of surfaces) {
      // A picture drawn the same as before stays, with its targets and ticking texts.
      if (before && before[name].svg === pictures[name].svg && before[name].error === pictures[name].error
        && before[name].order.join(' ') === pictures[name].order.join(' ')) continue;
      place(figure(name), pictures[name]);
    }
    requestAnimationFrame(() => addTargets(pictures));
    const warnings = element.querySelector('.warnings');
    warnings.replaceChildren(...pictures.warnings.map((warning) => {
      const item = document.createElement('li');
      item.textContent = warning;
      return item;
    }));
    element.dataset.generation = pictures.generation;
  }

  figure('expanded').addEventListener('click', () => {
    expandedId = null;
    showExpanded();
  });
  phone.onPictures(show);
});
