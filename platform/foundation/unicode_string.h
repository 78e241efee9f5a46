#pragma once

#include "platform/foundation/hasher.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tessary::foundation {

// An immutable Unicode string in UTF-8, possibly empty, possibly holding U+0000. Two texts are equal
// when they are canonically equivalent, and equal texts hash alike.
//
// Copies are cheap whatever the length: a text of up to 22 bytes is held in place, a longer one in a
// block that every copy shares (reference-counted, never changed once made). A view built from a
// record thus shares the record's texts instead of copying their bytes.
//
// A text feeds a hasher the 8-byte digest of its NFC form (normalDigest), so a state's hash does not
// grow with its texts; a long text keeps its digest once it is first asked for.
class UnicodeString {
public:
    UnicodeString() noexcept { setInlineSize(0); }
    UnicodeString(std::string_view utf8);
    UnicodeString(const std::string& utf8) : UnicodeString(std::string_view(utf8)) {}
    UnicodeString(const char* utf8) : UnicodeString(std::string_view(utf8)) {}

    UnicodeString(const UnicodeString& other) noexcept {
        std::memcpy(rep_, other.rep_, sizeof rep_);
        if (Block* block = shared())
            block->references.fetch_add(1, std::memory_order_relaxed);
    }
    UnicodeString(UnicodeString&& other) noexcept {
        std::memcpy(rep_, other.rep_, sizeof rep_);
        other.setInlineSize(0);
    }
    UnicodeString& operator=(const UnicodeString& other) noexcept {
        UnicodeString copy(other);
        swap(copy);
        return *this;
    }
    UnicodeString& operator=(UnicodeString&& other) noexcept {
        UnicodeString taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~UnicodeString() {
        if (Block* block = shared())
            release(block);
    }

    [[nodiscard]] std::string_view utf8() const {
        if (const Block* block = shared())
            return {block->bytes(), block->size};
        return {reinterpret_cast<const char*>(rep_), static_cast<std::size_t>(rep_[inlineCapacity])};
    }
    [[nodiscard]] bool empty() const { return utf8().empty(); }

    // The text's NFC form. Linear in the text's length, however long its runs of combining marks.
    // Bytes that are not valid UTF-8 are kept as they stand.
    [[nodiscard]] std::string nfc() const { return nfc(utf8()); }
    [[nodiscard]] static std::string nfc(std::string_view utf8);

    // Same bytes, or else the same normal form.
    friend bool operator==(const UnicodeString& a, const UnicodeString& b);

    // XXH3 (unseeded) of the NFC form: equal for canonically equivalent texts. A text longer than 22
    // bytes works it out once and keeps it.
    [[nodiscard]] std::uint64_t normalDigest() const {
        if (const Block* block = shared())
            if (const std::uint64_t digest = block->digest.load(std::memory_order_relaxed))
                return digest;
        return workOutNormalDigest();
    }
    // The same for any UTF-8, worked out afresh.
    [[nodiscard]] static std::uint64_t normalDigest(std::string_view utf8);

    // Feeds the hasher the 8 bytes of normalDigest(), in the machine's byte order: fixed-size pieces, so
    // that neither "ab","c" against "a","bc" nor embedded U+0000 can collide.
    void hash(Hasher& hasher) const { hashNormalDigest(normalDigest(), hasher); }
    // Feeds a digest as a text with that normalDigest feeds it.
    static void hashNormalDigest(std::uint64_t digest, Hasher& hasher) { hasher.combineWord(digest); }

private:
    // The shared form of a long text: a reference count, the digest once known (0 until then; a digest
    // that comes out 0 is kept as 1) and the bytes, in one allocation.
    struct Block {
        std::atomic<std::size_t> references;
        std::atomic<std::uint64_t> digest;
        std::size_t size;
        [[nodiscard]] const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
        [[nodiscard]] char* bytes() { return reinterpret_cast<char*>(this + 1); }
    };
    static constexpr std::size_t inlineCapacity = 22;
    static constexpr unsigned char sharedTag = 0xFF;

    // rep_[inlineCapacity] is the length of a text held in place, or sharedTag; a shared text's block
    // pointer sits at the start.
    [[nodiscard]] Block* shared() const {
        if (rep_[inlineCapacity] != sharedTag)
            return nullptr;
        Block* block;
        std::memcpy(&block, rep_, sizeof block);
        return block;
    }
    void setInlineSize(std::size_t size) { rep_[inlineCapacity] = static_cast<unsigned char>(size); }
    void swap(UnicodeString& other) noexcept {
        unsigned char held[sizeof rep_];
        std::memcpy(held, rep_, sizeof rep_);
        std::memcpy(rep_, other.rep_, sizeof rep_);
        std::memcpy(other.rep_, held, sizeof rep_);
    }
    static void release(Block* block);
    [[nodiscard]] std::uint64_t workOutNormalDigest() const;
    [[nodiscard]] static bool differentBytesEquivalent(std::string_view a, std::string_view b);

    alignas(8) unsigned char rep_[inlineCapacity + 2];
};

} // namespace tessary::foundation
