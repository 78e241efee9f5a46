'use strict';
// The host's timer-text rules, as the page applies them: the same results as the host's own timer text
// (platform/ui/timer_text), checked against it on one table of cases.
//
// gallery.timerSeconds(timer, now) and gallery.timerText(timer, now), where timer is
// { start, end, pause, countsDown, showsHours } with moments in seconds since 2001-01-01 UTC (pause
// null when the timer runs), and gallery.timerDurationText(seconds, showsHours).
(() => {
  // The longest duration a timer text shows: 2^53 s, beyond which seconds are no longer whole doubles.
  const maximumSeconds = 2 ** 53;

  // Moments are doubles, so a sum such as start + 90 s comes back a few hundred nanoseconds off; rounding
  // a difference of moments to whole seconds forgives an error below this tolerance.
  const tolerance = (magnitude) => Math.max(1e-6, magnitude * 8 * Number.EPSILON);

  // The reference moment is the pause when there is one, else now, confined to the range. Counting up
  // shows the seconds since the lower end rounded down; counting down the seconds left until the upper
  // end rounded up, so that zero shows only once the end is reached.
  function timerSeconds(timer, now) {
    const lower = timer.start;
    const upper = Math.max(lower, timer.end); // a range that ends before it starts is empty
    let reference = timer.pause ?? now;
    if (Number.isNaN(reference)) reference = lower;
    reference = Math.min(Math.max(reference, lower), upper);
    const from = timer.countsDown ? reference : lower;
    const to = timer.countsDown ? upper : reference;
    const duration = to - from;
    if (!(duration > 0)) return 0;
    if (duration >= maximumSeconds) return maximumSeconds;
    const slack = tolerance(Math.max(Math.abs(from), Math.abs(to)));
    const whole = timer.countsDown ? Math.ceil(duration - slack) : Math.floor(duration + slack);
    return Math.min(Math.max(whole, 0), maximumSeconds);
  }

  // Whole divisions of integers up to 2^53, where seconds / 3600 may round up to the next whole number.
  function quotient(dividend, divisor) {
    const q = Math.floor(dividend / divisor);
    return q * divisor > dividend ? q - 1 : q;
  }

  // "M:SS" under an hour; from an hour on "H:MM:SS" when the text shows hours, else "MMM:SS".
  function timerDurationText(seconds, showsHours) {
    seconds = Math.max(0, seconds);
    const hours = quotient(seconds, 3600);
    const minutes = quotient(seconds, 60);
    const two = (n) => String(n).padStart(2, '0');
    if (showsHours && hours > 0) return `${hours}:${two(minutes - hours * 60)}:${two(seconds - minutes * 60)}`;
    return `${minutes}:${two(seconds - minutes * 60)}`;
  }

  const timerText = (timer, now) => timerDurationText(timerSeconds(timer, now), timer.showsHours);

  // The first moment after `now` at which the text may change, or null when it never does again.
  function nextTimerChange(timer, now) {
    const lower = timer.start;
    const upper = Math.max(lower, timer.end);
    if (timer.pause !== null && timer.pause !== undefined) return null;
    if (!(now < upper)) return null;
    if (now < lower) return lower;
    // Counting up changes when now - lower passes a whole second, counting down when upper - now does.
    const next = timer.countsDown ? upper - Math.ceil(upper - now - 1e-9) + 1
                                  : lower + Math.floor(now - lower + 1e-9) + 1;
    // Far from 2001 the sum may round back to now; look again a little later then.
    return next > now ? Math.min(next, upper) : now + 0.25;
  }

  Object.assign(gallery, { timerSeconds, timerDurationText, timerText, nextTimerChange });
})();
