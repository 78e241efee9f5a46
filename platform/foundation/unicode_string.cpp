#include "platform/foundation/unicode_string.h"

#include "platform/foundation/hasher.h"
#include "platform/foundation/nfc_quick_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <utf8proc.h>
#include <utility>
#include <vector>

namespace tessary::foundation {
namespace {

std::uint8_t combiningClass(utf8proc_int32_t codePoint) {
    return static_cast<std::uint8_t>(utf8proc_get_property(codePoint)->combining_class);
}

using Mark = std::pair<std::uint8_t, utf8proc_int32_t>; // combining class, code point

// Buffers kept between normalizations on one thread, so that long texts cost no fresh allocations
// (and no fresh pages) each time; released when they grow past a few megabytes.
struct Scratch {
    std::vector<utf8proc_int32_t> codePoints;
    std::vector<Mark> run;
    std::vector<Mark> sorted;
    std::string normalized;

    void releaseIfLarge() {
        constexpr std::size_t largeCount = std::size_t{1} << 20;
        if (codePoints.capacity() > largeCount)
            codePoints = {};
        if (run.capacity() > largeCount)
            run = {};
        if (sorted.capacity() > largeCount)
            sorted = {};
        if (normalized.capacity() > largeCount)
            normalized = {};
    }
};

Scratch& scratch() {
    thread_local Scratch buffers;
    return buffers;
}

// Sorts a run of marks by combining class with a counting sort, keeping the order of marks of the
// same class: linear in the run's length.
void countingSort(std::vector<Mark>& run, std::vector<Mark>& sorted) {
    std::array<std::size_t, 257> start{};
    for (const Mark& mark : run)
        ++start[mark.first + 1u];
    for (std::size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    sorted.resize(run.size());
    for (const Mark& mark : run)
        sorted[start[mark.first]++] = mark;
    run.swap(sorted);
}

// Puts each run of combining marks into canonical order. Linear in the text's length, where the
// reordering inside utf8proc is quadratic in the length of a run.
void orderMarks(std::vector<utf8proc_int32_t>& codePoints, Scratch& buffers) {
    const std::size_t size = codePoints.size();
    std::size_t i = 0;
    while (i < size) {
        if (combiningClass(codePoints[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < size && combiningClass(codePoints[end]) != 0)
            ++end;
        if (end - i <= 32) {
            // A short run: a stable insertion sort in place.
            for (std::size_t k = i + 1; k < end; ++k) {
                const utf8proc_int32_t mark = codePoints[k];
                const std::uint8_t ccc = combiningClass(mark);
                std::size_t j = k;
                for (; j > i && combiningClass(codePoints[j - 1]) > ccc; --j)
                    codePoints[j] = codePoints[j - 1];
                codePoints[j] = mark;
            }
        } else {
            auto& run = buffers.run;
            run.clear();
            for (std::size_t k = i; k < end; ++k)
                run.emplace_back(combiningClass(codePoints[k]), codePoints[k]);
            countingSort(run, buffers.sorted);
            for (std::size_t k = 0; k < run.size(); ++k)
                codePoints[i + k] = run[k].second;
        }
        i = end;
    }
}

// The canonical decomposition of valid UTF-8, unordered; false when `utf8` is not valid UTF-8.
bool decompose(std::string_view utf8, std::vector<utf8proc_int32_t>& codePoints) {
    codePoints.clear();
    codePoints.reserve(utf8.size() + 8);
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
    std::array<utf8proc_int32_t, 8> parts;
    utf8proc_ssize_t pos = 0;
    while (pos < size) {
        if (bytes[pos] < 0x80) {
            codePoints.push_back(bytes[pos++]);
            continue;
        }
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + pos, size - pos, &codePoint);
        if (length <= 0)
            return false;
        pos += length;
        if (codePoint < 0xC0) {
            codePoints.push_back(codePoint);
            continue;
        }
        int boundClass = 0;
        const utf8proc_ssize_t count =
            utf8proc_decompose_char(codePoint, parts.data(), parts.size(), UTF8PROC_DECOMPOSE, &boundClass);
        if (count < 0)
            return false;
        if (count <= static_cast<utf8proc_ssize_t>(parts.size())) {
            codePoints.insert(codePoints.end(), parts.begin(), parts.begin() + count);
        } else {
            std::vector<utf8proc_int32_t> longer(static_cast<std::size_t>(count));
            utf8proc_decompose_char(codePoint, longer.data(), count, UTF8PROC_DECOMPOSE, &boundClass);
            codePoints.insert(codePoints.end(), longer.begin(), longer.end());
        }
    }
    return true;
}

// Writes the NFC form of `utf8` to `out` (replacing what it held); bytes that are not valid UTF-8
// are kept as they stand.
void normalize(std::string_view utf8, std::string& out) {
    Scratch& buffers = scratch();
    out.clear();
    auto& codePoints = buffers.codePoints;
    if (!decompose(utf8, codePoints)) {
        out.assign(utf8);
        return;
    }
    orderMarks(codePoints, buffers);
    const utf8proc_ssize_t length =
        utf8proc_normalize_utf32(codePoints.data(), static_cast<utf8proc_ssize_t>(codePoints.size()),
                                 static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    out.reserve(utf8.size() + 8);
    std::array<utf8proc_uint8_t, 4> encoded;
    for (utf8proc_ssize_t i = 0; i < length; ++i) {
        const utf8proc_int32_t codePoint = codePoints[static_cast<std::size_t>(i)];
        if (codePoint < 0x80) {
            out.push_back(static_cast<char>(codePoint));
            continue;
        }
        const utf8proc_ssize_t bytes = utf8proc_encode_char(codePoint, encoded.data());
        out.append(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(bytes));
    }
}

bool isNFC(std::string_view utf8) {
    return isTriviallyNFC(utf8) || isKnownNFC(utf8);
}

} // namespace

UnicodeString::UnicodeString(std::string_view utf8) {
    const std::size_t size = utf8.size();
    if (size <= inlineCapacity) {
        if (size > 0)
            std::memcpy(rep_, utf8.data(), size);
        setInlineSize(size);
        return;
    }
    void* memory = ::operator new(sizeof(Block) + size);
    Block* block = new (memory) Block{.references = 1, .digest = 0, .size = size};
    std::memcpy(block->bytes(), utf8.data(), size);
    std::memcpy(rep_, &block, sizeof block);
    rep_[inlineCapacity] = sharedTag;
}

void UnicodeString::release(Block* block) {
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    block->~Block();
    ::operator delete(block);
}

bool operator==(const UnicodeString& a, const UnicodeString& b) {
    const std::string_view x = a.utf8(), y = b.utf8();
    if (x == y)
        return true;
    // Two long texts that know their digests and differ in them differ in their normal forms.
    if (const auto* blockA = a.shared(), *blockB = b.shared(); blockA && blockB) {
        const std::uint64_t digestA = blockA->digest.load(std::memory_order_relaxed);
        const std::uint64_t digestB = blockB->digest.load(std::memory_order_relaxed);
        if (digestA != 0 && digestB != 0 && digestA != digestB)
            return false;
    }
    return UnicodeString::differentBytesEquivalent(x, y);
}

std::uint64_t UnicodeString::workOutNormalDigest() const {
    const std::uint64_t digest = normalDigest(utf8());
    // Threads that race here work out the same value.
    if (Block* block = shared())
        block->digest.store(digest, std::memory_order_relaxed);
    return digest;
}

std::uint64_t UnicodeString::normalDigest(std::string_view utf8) {
    std::uint64_t digest;
    if (isNFC(utf8)) {
        digest = xxh3Digest(utf8);
    } else {
        Scratch& buffers = scratch();
        normalize(utf8, buffers.normalized);
        digest = xxh3Digest(buffers.normalized);
        buffers.releaseIfLarge();
    }
    return digest == 0 ? 1 : digest; // 0 marks a digest not yet known
}

std::string UnicodeString::nfc(std::string_view utf8) {
    if (isNFC(utf8))
        return std::string(utf8);
    std::string out;
    normalize(utf8, out);
    scratch().releaseIfLarge();
    return out;
}

bool UnicodeString::differentBytesEquivalent(std::string_view a, std::string_view b) {
    const bool aIsNFC = isNFC(a);
    const bool bIsNFC = isNFC(b);
    if (aIsNFC && bIsNFC)
        return false;
    Scratch& buffers = scratch();
    bool equal = false;
    if (aIsNFC || bIsNFC) {
        normalize(aIsNFC ? b : a, buffers.normalized);
        equal = buffers.normalized == (aIsNFC ? a : b);
    } else {
        std::string normalizedA;
        normalize(a, normalizedA);
        normalize(b, buffers.normalized);
        equal = normalizedA == buffers.normalized;
    }
    buffers.releaseIfLarge();
    return equal;
}

} // namespace tessary::foundation
