'use strict';
// Says in each section which moment its pictures show now: the moment they were drawn at, then on as
// the section's clock runs or as a part of the page sets it.
gallery.module('moment', (page) => {
  // Seconds since 2001-01-01 UTC as "2025-12-17T08:57:31Z", the way the host writes moments.
  const iso = (moment) => {
    const date = new Date((Math.floor(moment) + 978307200) * 1000);
    return Number.isNaN(date.getTime()) ? `reference date + ${Math.floor(moment)} s`
      : date.toISOString().replace('.000Z', 'Z');
  };
  const shown = new Map(); // section index -> <time> element
  for (const section of page.sections) {
    const line = section.element?.querySelector('.moment');
    if (!line) continue;
    const time = document.createElement('time');
    time.className = 'shown';
    line.append('; showing ', time);
    shown.set(section.index, time);
  }
  page.onMoment((section, moment) => {
    const time = shown.get(section.index);
    if (!time) return undefined;
    time.textContent = iso(moment);
    // Again at the next whole second.
    return Math.floor(moment) + 1;
  });
});
