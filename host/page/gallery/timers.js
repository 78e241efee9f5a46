'use strict';
// Keeps every timer text of the pictures ticking. At each moment a section shows, each timer text
// (a <text> with data-timer-* attributes, written by the renderer) shows the timer's text at that moment,
// set exactly as the renderer's layout sets it: the same advances of the same face, the same space
// offered, line limit and minimum scale factor, the frame growing from the point that stays put in the
// picture, and every character in its cell, so that a ticked text is the picture `render` draws then.
(() => {
  // Widths are compared with this slack, as the layout compares them.
  const slack = 1e-6;
  const ellipsis = '\u2026';

  // Lines of at most maxWidth ems from clusters [{ advance, space, newline }], stopping once maxLines + 1
  // lines are found; each line { first, last, width }, last one past its last cluster shown.
  function wrap(clusters, maxWidth, maxLines) {
    const lines = [];
    const n = clusters.length;
    let start = 0;
    while (start < n || lines.length === 0) {
      if (lines.length > maxLines) break;
      let line = { first: start, last: start, width: 0 };
      let width = 0, withSpaces = 0, breakAt = 0, atBreak = null;
      let i = start;
      for (; i < n; ++i) {
        const c = clusters[i];
        if (c.newline) break;
        if (c.space) {
          withSpaces += c.advance;
          breakAt = i + 1;
          atBreak = { first: start, last: line.last, width };
          continue;
        }
        if (withSpaces + c.advance > maxWidth + slack && line.last > start) {
          if (breakAt > start) {
            line = atBreak;
            i = breakAt;
          } else {
            line.width = width;
          }
          break;
        }
        withSpaces += c.advance;
        width = withSpaces;
        line.last = i + 1;
        line.width = width;
      }
      if (i < n && clusters[i].newline) {
        line.width = width;
        ++i;
        lines.push(line);
        start = i;
        if (start === n) lines.push({ first: n, last: n, width: 0 });
        continue;
      }
      lines.push(line);
      start = i;
      if (start >= n) break;
      while (start < n && clusters[start].space) ++start;
      if (start >= n) break;
    }
    return lines;
  }

  function linesThatFit(rules, height, scale) {
    let limit = rules.lineLimit !== null ? Math.max(rules.lineLimit, 1) : Number.MAX_SAFE_INTEGER;
    if (height !== null && Number.isFinite(height)) {
      const byHeight = Math.max(1, Math.floor((height + slack) / (rules.lineHeight * scale)));
      limit = Math.min(limit, byHeight);
    }
    return limit;
  }

  const emWidth = (width, pointSize, scale) =>
    width === null || !Number.isFinite(width) ? Infinity : Math.max(0, width) / (pointSize * scale);

  const fits = (clusters, rules, proposal, scale) => {
    const maxLines = linesThatFit(rules, proposal.height, scale);
    return wrap(clusters, emWidth(proposal.width, rules.pointSize, scale), maxLines).length <= maxLines;
  };

  // The text set in the proposed space: { lines: [{ first, last, ellipsis, width }], scale, width,
  // height }, widths in points.
  function layoutText(clusters, rules, proposal) {
    const minimumScale = Number.isFinite(rules.minimumScaleFactor)
      ? Math.min(Math.max(rules.minimumScaleFactor, 0.01), 1) : 1;
    const textWidth = clusters.reduce((sum, c) => sum + c.advance, 0);
    let scale = 1;
    if (minimumScale < 1 && !fits(clusters, rules, proposal, 1)) {
      if (fits(clusters, rules, proposal, minimumScale)) {
        let low = minimumScale, high = 1;
        for (let step = 0; step < 24 && high - low > 1e-4; ++step) {
          const middle = (low + high) / 2;
          if (fits(clusters, rules, proposal, middle)) low = middle;
          else high = middle;
        }
        if (proposal.width !== null && Number.isFinite(proposal.width) && textWidth > 0) {
          const exact = proposal.width / (textWidth * rules.pointSize);
          if (exact >= low && exact <= 1 && fits(clusters, rules, proposal, exact)) low = exact;
        }
        scale = low;
      } else {
        scale = minimumScale;
      }
    }
    const pointSize = rules.pointSize * scale;
    const maxWidth = emWidth(proposal.width, rules.pointSize, scale);
    const maxLines = linesThatFit(rules, proposal.height, scale);
    let lines = wrap(clusters, maxWidth, maxLines);
    const cut = lines.length > maxLines;
    if (cut) lines = lines.slice(0, maxLines);
    const layout = { lines: [], scale, width: 0, height: 0 };
    lines.forEach((line, index) => {
      line = { ...line };
      let hasEllipsis = false;
      if (cut && index + 1 === lines.length) {
        const room = maxWidth - rules.ellipsisWidth;
        let width = 0, shown = 0, last = line.first;
        for (let i = line.first; i < clusters.length && !clusters[i].newline; ++i) {
          width += clusters[i].advance;
          if (width > room + slack) break;
          if (!clusters[i].space) { last = i + 1; shown = width; }
        }
        line.last = last;
        line.width = shown;
        hasEllipsis = rules.ellipsisWidth <= maxWidth + slack;
        if (hasEllipsis) line.width += rules.ellipsisWidth;
      }
      layout.lines.push({ first: line.first, last: Math.max(line.first, line.last), ellipsis: hasEllipsis,
        width: line.width * pointSize });
      layout.width = Math.max(layout.width, line.width * pointSize);
    });
    layout.height = layout.lines.length * rules.lineHeight * scale;
    if (proposal.width !== null && Number.isFinite(proposal.width))
      layout.width = Math.min(layout.width, Math.max(0, proposal.width));
    return layout;
  }

  const numbers = (value) => (value ?? '').split(' ').map((v) => (v === 'none' ? null : Number(v)));

  // What the renderer wrote about how it set the timer text.
  function settingOf(text) {
    const d = text.dataset;
    const [x, y, width, height] = numbers(d.timerFrame);
    const [offerWidth, offerHeight] = numbers(d.timerOffer);
    const [pointSize, lineHeight, ascender, descender] = numbers(d.timerFont);
    const [lineLimit, minimumScaleFactor, ellipsisWidth] = numbers(d.timerRules);
    const [growsX, growsY] = numbers(d.timerGrows);
    const advances = new Map();
    const values = numbers(d.timerAdvances);
    [...(d.timerCharacters ?? '')].forEach((character, i) => advances.set(character, values[i]));
    const kerning = new Map();
    const pairs = (d.timerKerning ?? '').split(' ').filter(Boolean);
    for (let i = 0; i + 1 < pairs.length; i += 2) kerning.set(pairs[i], Number(pairs[i + 1]));
    return {
      frame: { x, y, width, height },
      offer: { width: offerWidth, height: offerHeight },
      rules: { pointSize, lineHeight, lineLimit, minimumScaleFactor, ellipsisWidth },
      ascender, descender,
      grows: { x: growsX, y: growsY },
      alignment: d.timerAlignment ?? 'leading',
      advances,
      kerning,
    };
  }

  const svgNamespace = 'http://www.w3.org/2000/svg';

  // Sets `value` in the text as the renderer would: size, frame, lines and the cell of every character.
  function setTimerText(text, setting, value) {
    // A picture that does not say how its timer text was set (from an older renderer) gets the
    // characters alone, where they were.
    if (!text.dataset.timerFrame) {
      text.textContent = value;
      return;
    }
    const characters = [...value];
    const clusters = characters.map((character, i) => ({
      advance: (setting.advances.get(character) ?? setting.advances.get('0') ?? 0.6)
        + (setting.kerning.get(character + (characters[i + 1] ?? '')) ?? 0),
      space: character === ' ',
      newline: character === '\n',
    }));
    const proposal = setting.offer;
    const sized = layoutText(clusters, setting.rules, proposal);
    const laid = layoutText(clusters, setting.rules, { width: sized.width, height: sized.height });
    const frame = setting.frame;
    const x = frame.x - setting.grows.x * (sized.width - frame.width);
    const y = frame.y - setting.grows.y * (sized.height - frame.height);
    const fontSize = setting.rules.pointSize * laid.scale;
    const lineHeight = setting.rules.lineHeight * laid.scale;
    const ink = (setting.ascender + setting.descender) * fontSize;

    const cells = [];
    let top = y + (sized.height - laid.height) / 2;
    for (const line of laid.lines) {
      const room = sized.width - line.width;
      let left = x + (setting.alignment === 'leading' ? 0 : setting.alignment === 'center' ? room / 2 : room);
      const baseline = top + (lineHeight - ink) / 2 + setting.ascender * fontSize;
      const cell = (character, advance) => {
        cells.push({ character, center: left + advance * fontSize / 2, baseline });
        left += advance * fontSize;
      };
      for (let i = line.first; i < line.last; ++i) cell(characters[i], clusters[i].advance);
      if (line.ellipsis) cell(ellipsis, setting.rules.ellipsisWidth);
      top += lineHeight;
    }

    text.replaceChildren(...cells.map(({ character, center, baseline }) => {
      const tspan = document.createElementNS(svgNamespace, 'tspan');
      tspan.setAttribute('x', center);
      tspan.setAttribute('y', baseline);
      tspan.setAttribute('text-anchor', 'middle');
      tspan.textContent = character;
      return tspan;
    }));
    text.setAttribute('font-size', fontSize);
    text.setAttribute('data-box', `${x} ${y} ${sized.width} ${sized.height}`);
  }

  const number = (value) => (value === undefined ? null : Number(value));

  function timerOf(text) {
    const d = text.dataset;
    return {
      start: number(d.timerStart),
      end: number(d.timerEnd),
      pause: number(d.timerPause),
      countsDown: d.timerCountsDown === 'true',
      showsHours: d.timerShowsHours === 'true',
    };
  }

  Object.assign(gallery, { layoutText, timerSetting: settingOf, setTimerText });

  gallery.module('timers', (page) => {
    // A text the renderer set on several lines is several <text> elements of one timer: the first shows
    // every line from now on, the others are emptied.
    // Found again when another part of the page has replaced the section's pictures.
    const timers = new Map(); // section index -> [{ text, timer, setting, shown }]
    function scan(section) {
      const entries = [];
      const seen = new Map();
      for (const text of section.element.querySelectorAll('text[data-timer-start]')) {
        const svg = text.ownerSVGElement;
        const key = ['timerStart', 'timerEnd', 'timerPause', 'timerFrame'].map((k) => text.dataset[k]).join('|');
        const group = seen.get(svg)?.get(key);
        if (group) {
          group.others.push(text);
          continue;
        }
        const entry = { text, timer: timerOf(text), setting: settingOf(text), shown: text.textContent, others: [] };
        if (!seen.has(svg)) seen.set(svg, new Map());
        seen.get(svg).set(key, entry);
        entries.push(entry);
      }
      return entries;
    }
    function timersOf(section) {
      let entries = timers.get(section.index);
      if (section.element && (!entries?.length || entries.some(({ text }) => !text.isConnected))) {
        entries = scan(section);
        timers.set(section.index, entries);
      }
      return entries ?? [];
    }

    page.onMoment((section, moment) => {
      let next = Infinity;
      for (const entry of timersOf(section)) {
        const value = page.timerText(entry.timer, moment);
        if (value !== entry.shown) {
          setTimerText(entry.text, entry.setting, value);
          for (const other of entry.others) other.replaceChildren();
          entry.shown = value;
        }
        next = Math.min(next, page.nextTimerChange(entry.timer, moment) ?? Infinity);
      }
      return next < Infinity ? next : undefined;
    });
  });
})();
