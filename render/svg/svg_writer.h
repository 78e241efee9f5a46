#pragma once

#include "render/draw/draw_list.h"
#include "render/svg/font_usage.h"
#include "render/svg/page_ids.h"
#include "render/svg/xml_escape.h"

#include <string>
#include <string_view>

namespace tessary::render::svg {

// Writes a picture as one self-contained SVG document: shapes and symbols as paths, the image asset as a
// nested <svg>, texts as <text> in the system font with every character escaped, blur as a Gaussian
// filter and opacity as a group. Ids are made from a hash of the document, so that pictures placed in
// one HTML page never share an id unless they are the same picture; pictures written with the page's
// `pageIds` also take the page's next number, so that not even the same picture twice shares one.
//
// Each <text> carries data-box="x y width height", the frame the layout gave the text. A timer text also
// carries the timer, so that a page can keep it ticking: data-timer-start and data-timer-end (seconds
// since 2001-01-01 UTC), data-timer-pause (only when paused), data-timer-counts-down and
// data-timer-shows-hours ("true" or "false"); and how the layout set it, so that the page can set each
// next text exactly as the layout would: data-timer-frame ("x y width height"), data-timer-offer (the
// width and height the text was offered, "none" for its ideal length), data-timer-font (point size,
// line height, ascender and descender in ems), data-timer-rules (line limit or "none", minimum scale
// factor, advance of "…" in ems), data-timer-grows (the point of the frame that stays put when the
// text's size changes, as fractions of its width and height), data-timer-alignment ("leading", "center"
// or "trailing"), and data-timer-characters with data-timer-advances (each character a timer text shows
// and its advance in ems), and where kerning changes them data-timer-kerning (pairs of those characters,
// each followed by the change of the first one's advance in ems). Every timer number is written exactly, as
// JavaScript's Number() reads it back
// ("Infinity", "-Infinity" and "NaN" included). Digits of equal width are kept by placing every
// character in its cell as well as by the CSS font-variant-numeric, which not every rasterizer follows.
//
// Texts stay texts (selectable and searchable): a line of one left-to-right run is one <text> anchored as
// the layout aligned it; a line of several runs, or a right-to-left one, holds a <tspan> per run in
// visual order, each centred where the layout placed it, in its own direction with bidi-override, so
// that no renderer reorders it again (whitespace at either end of a right-to-left run is a <tspan> of its
// own, which the bidirectional algorithm's rule L1 cannot move with the run's glyphs). Every face a text uses
// is named first by an embedded family: by default the document carries, in its <style>, a subset of each
// face (the characters and glyphs it shows, every digit for a timer) as an @font-face of the family
// "t<id>-<face id>", so that it looks the same on a computer without the fonts. A page that holds many
// pictures writes them with `embedFaces = false`: they then name the family pageFamily(face id) and add what
// they show to `usage`, and the page embeds each face once with fontFaceRules(usage)
// (render/svg/font_usage.h).
struct SvgOptions {
    bool embedFaces = true;     // controls whether the document carries a subset of every face it uses
    FontUsage* usage = nullptr; // controls where a document without its faces adds what it shows
    PageIds* pageIds = nullptr; // controls ids unique in a page: each document takes the page's next number
};
[[nodiscard]] std::string writeSvg(const draw::Picture& picture, const SvgOptions& options = {});

} // namespace tessary::render::svg
