#include "keywords/recommended_keywords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace lumrask {

namespace {

inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool isLetter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }
inline bool isAlnum(unsigned char b) { return isLetter(b) || (b >= '0' && b <= '9'); }
inline bool isJoiner(unsigned char b) { return b == '+' || b == '-' || b == '_' || b == '.'; }
inline bool isWhitespace(uint32_t code) {
    // Codes as EntryTrie::walk gives them: byte << 8, or lead << 8 | trail; A1A1 is the
    // ideographic space.
    return code == 0x2000 || (code >= 0x0900 && code <= 0x0D00) || code == 0xA1A1;
}

constexpr uint8_t kFallback = 0;     // the edge's lexicon: none, a character or a Latin run
constexpr uint64_t kStretch = 1024;  // characters settled at a time, at least

// One lexicon's part in the segmentation, by key.
struct LexiconPart {
    const LexiconHits* hits = nullptr;
    uint8_t id = 0;             // 1 system, 2 user
    std::vector<float> weight;  // log probability, for the keys found
    std::vector<uint32_t> standalone;
    std::vector<int32_t> systemKey;  // user keys only: the system key of the same text, or -1
};

// The best path through the graph of one article, a stretch at a time: where no edge crosses a
// character start, the paths on either side are independent, so a stretch of kStretch characters
// or more that ends there is settled and counted, and the buffers only hold one stretch.
class Segmenter {
  public:
    Segmenter(LexiconPart* system, LexiconPart* user) : parts_{system, user} {}

    void run(std::string_view article, const WordStatistics& statistics);
    uint64_t characters() const { return nonBlank_; }

  private:
    struct Slot {
        double best;
        uint32_t from;  // where the last word of the best path to here starts, in the stretch
        uint32_t key;
        uint8_t lexicon;
    };
    void relax(uint64_t from, uint64_t to, double weight, uint8_t lexicon, uint32_t key) {
        const size_t at = static_cast<size_t>(to - stretch_);
        if (at >= slots_.size()) [[unlikely]]
            grow(at);
        const double score = slots_[static_cast<size_t>(from - stretch_)].best + weight;
        if (score > slots_[at].best) {
            slots_[at] = {score, static_cast<uint32_t>(from - stretch_), key, lexicon};
        }
        reach_ = std::max(reach_, to);
    }
    void grow(size_t at) {
        slots_.resize(std::max(at + 1, slots_.size() * 2),
                      {-std::numeric_limits<double>::infinity(), 0, 0, kFallback});
    }
    void settle(uint64_t end);

    LexiconPart* parts_[2];
    std::vector<Slot> slots_;
    uint64_t stretch_ = 0;  // first character of the stretch
    uint64_t reach_ = 0;    // the farthest end of an edge so far
    uint64_t nonBlank_ = 0;
};

void Segmenter::settle(uint64_t end) {
    for (size_t at = static_cast<size_t>(end - stretch_); at > 0;) {
        const Slot& s = slots_[at];
        if (s.lexicon != kFallback) ++parts_[s.lexicon - 1]->standalone[s.key];
        at = s.from;
    }
    const size_t used = static_cast<size_t>(reach_ - stretch_) + 1;
    stretch_ = end;
    std::fill_n(slots_.begin(), std::min(used, slots_.size()),
                Slot{-std::numeric_limits<double>::infinity(), 0, 0, kFallback});
    slots_[0].best = 0;
}

void Segmenter::run(std::string_view article, const WordStatistics& statistics) {
    const double unknown = statistics.weightOf(1);
    const EntryTrie::Hit* next[2] = {};
    const EntryTrie::Hit* last[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (parts_[i] && !parts_[i]->hits->hits.empty()) {
            next[i] = parts_[i]->hits->hits.data();
            last[i] = next[i] + parts_[i]->hits->hits.size();
        }
    }
    slots_.assign(kStretch + 2 * EntryTrie::kLongestWalk,
                  {-std::numeric_limits<double>::infinity(), 0, 0, kFallback});
    slots_[0].best = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    uint64_t runEnd = 0;  // of the Latin run the position is in
    uint64_t p = 0;
    for (size_t pos = 0; pos < size; ++p) {
        if (p == reach_ && p - stretch_ >= kStretch) settle(p);
        const unsigned char b = bytes[pos];
        uint32_t code;
        size_t length;
        if (isLeadByte(b) && pos + 1 < size) {
            code = uint32_t{b} << 8 | bytes[pos + 1];
            length = 2;
        } else {
            code = uint32_t{b} << 8;
            length = 1;
        }
        nonBlank_ += !isWhitespace(code);

        for (int i = 0; i < 2; ++i) {
            for (; next[i] != last[i] && next[i]->start == p; ++next[i]) {
                const uint32_t k = next[i]->key;
                relax(p, p + next[i]->length, parts_[i]->weight[k], parts_[i]->id, k);
            }
        }
        if (isAlnum(b) && p >= runEnd) {
            uint64_t end = p + 1;
            for (size_t q = pos + 1; q < size && isAlnum(bytes[q]); ++q) ++end;
            runEnd = end;
            if (end > p + 1) relax(p, end, unknown, kFallback, 0);
        }
        relax(p, p + 1, statistics.characterWeight(static_cast<uint16_t>(code)), kFallback, 0);
        pos += length;
    }
    if (p > stretch_) settle(p);
}

// Folds ASCII capitals (the text has no double-byte characters).
std::string lowerAscii(std::string_view s) {
    std::string lower(s);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

uint64_t characterCount(std::string_view s) {
    uint64_t n = 0;
    for (size_t i = 0; i < s.size(); ++i, ++n) {
        if (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
    }
    return n;
}

struct Row {
    RecommendedKeyword row;
    uint64_t order;  // the extraction's order among equal counts
};

}  // namespace

KeywordModel KeywordModel::builtIn() {
    return {WordStatistics::builtIn(), IdfTable::builtIn(), StopWords::builtIn()};
}

std::vector<LatinTerm> findLatinTerms(std::string_view article) {
    struct Spelling {
        std::string text;
        int32_t count;
    };
    struct Term {
        std::vector<Spelling> spellings;  // in the order seen
        int32_t count = 0;
    };
    std::vector<Term> terms;
    std::unordered_map<std::string, uint32_t> byFolded;
    std::string folded;
    const auto* bytes = reinterpret_cast<const unsigned char*>(article.data());
    const size_t size = article.size();
    for (size_t pos = 0; pos < size;) {
        if (!isAlnum(bytes[pos]) && !isJoiner(bytes[pos])) {
            pos += isLeadByte(bytes[pos]) && pos + 1 < size ? 2 : 1;
            continue;
        }
        size_t end = pos;
        while (end < size && (isAlnum(bytes[end]) || isJoiner(bytes[end]))) ++end;
        size_t first = pos, stop = end;
        while (first < stop && isJoiner(bytes[first])) ++first;
        while (stop > first && isJoiner(bytes[stop - 1])) --stop;
        pos = end;
        if (stop - first < 2 || !isLetter(bytes[first])) continue;
        const std::string_view spelling = article.substr(first, stop - first);
        folded.assign(spelling);
        for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        auto it = byFolded.find(folded);
        if (it == byFolded.end()) {
            it = byFolded.emplace(folded, static_cast<uint32_t>(terms.size())).first;
            terms.emplace_back();
        }
        Term& term = terms[it->second];
        ++term.count;
        auto same = std::find_if(term.spellings.begin(), term.spellings.end(),
                                 [&](const Spelling& s) { return s.text == spelling; });
        if (same == term.spellings.end()) {
            term.spellings.push_back({std::string(spelling), 1});
        } else {
            ++same->count;
        }
    }
    std::vector<LatinTerm> result;
    result.reserve(terms.size());
    for (Term& t : terms) {
        auto best = std::max_element(
            t.spellings.begin(), t.spellings.end(),
            [](const Spelling& a, const Spelling& b) { return a.count < b.count; });
        result.push_back({std::move(best->text), t.count});
    }
    return result;
}

std::vector<RecommendedKeyword> recommendKeywords(std::string_view article,
                                                  const LexiconHits* system,
                                                  const LexiconHits* user,
                                                  const KeywordModel& model, size_t top) {
    const WordStatistics& statistics = model.statistics;
    thread_local LexiconPart systemPart, userPart;
    LexiconPart* parts[2] = {system ? &systemPart : nullptr, user ? &userPart : nullptr};
    const LexiconHits* hitsOf[2] = {system, user};
    const double userWeight = statistics.weightOf(
        static_cast<uint64_t>(std::max(1.0, statistics.total() * kUserEntryShare)));
    for (int i = 0; i < 2; ++i) {
        LexiconPart* part = parts[i];
        if (!part) continue;
        part->hits = hitsOf[i];
        part->id = static_cast<uint8_t>(i + 1);
        const EntryTrie& trie = part->hits->list->trie();
        if (part->weight.size() < trie.keyCount()) {
            part->weight.resize(trie.keyCount());
            part->standalone.resize(trie.keyCount());
            if (i == 1) part->systemKey.resize(trie.keyCount());
        }
        for (uint32_t k : part->hits->keys) {
            part->standalone[k] = 0;
            if (i == 1) {
                part->weight[k] = static_cast<float>(userWeight);
                part->systemKey[k] = -1;
                continue;
            }
            const uint32_t e = trie.entriesOfKey(k)[0];
            part->weight[k] = static_cast<float>(statistics.weightOf(
                e < statistics.entryCount() ? statistics.entryFrequency(e) : 0));
        }
    }

    // A user key of the same text as a system key hits wherever that one does: it is the same
    // keyword, and weighs as the more probable of the two.
    if (parts[0] && parts[1]) {
        const auto& s = system->hits;
        const auto& u = user->hits;
        for (size_t i = 0, j = 0; i < s.size() && j < u.size();) {
            if (s[i].start != u[j].start || s[i].length != u[j].length) {
                (s[i].start < u[j].start || (s[i].start == u[j].start && s[i].length < u[j].length))
                    ? ++i
                    : ++j;
                continue;
            }
            if (userPart.systemKey[u[j].key] < 0) {
                userPart.systemKey[u[j].key] = static_cast<int32_t>(s[i].key);
                userPart.weight[u[j].key] =
                    std::max(userPart.weight[u[j].key], systemPart.weight[s[i].key]);
            }
            ++i;
            ++j;
        }
    }

    Segmenter segmenter(parts[0], parts[1]);
    segmenter.run(article, statistics);
    const double characters = static_cast<double>(std::max<uint64_t>(segmenter.characters(), 1));

    std::vector<Row> rows;
    rows.reserve((system ? system->keys.size() : 0) + (user ? user->keys.size() : 0));
    std::vector<std::string> asciiKeywords;  // folded, to keep Latin terms from repeating them
    std::unordered_map<int32_t, size_t> rowOfSystemKey;
    for (int i = 0; i < 2; ++i) {
        LexiconPart* part = parts[i];
        if (!part) continue;
        const LexiconList& list = *part->hits->list;
        const EntryTrie& trie = list.trie();
        const auto& keys = part->hits->keys;
        for (size_t n = 0; n < keys.size(); ++n) {
            const uint32_t k = keys[n];
            const uint32_t e = trie.entriesOfKey(k)[0];
            const std::string_view text = list.entry(static_cast<int32_t>(e));
            const auto count =
                static_cast<int32_t>(std::min<uint32_t>(part->hits->counts[n], INT32_MAX));
            const uint64_t length = characterCount(text);
            uint32_t standalone = part->standalone[k];
            if (length > EntryTrie::kLongestWalk) standalone = static_cast<uint32_t>(count);
            if (i == 1 && userPart.systemKey[k] >= 0) {
                const auto it = rowOfSystemKey.find(userPart.systemKey[k]);
                if (it != rowOfSystemKey.end()) {
                    RecommendedKeyword& merged = rows[it->second].row;
                    merged.standalone = static_cast<int32_t>(
                        std::min<uint64_t>(uint64_t(merged.standalone) + standalone, INT32_MAX));
                    continue;
                }
            }
            if (i == 0 && parts[1] && !user->keys.empty())
                rowOfSystemKey.emplace(static_cast<int32_t>(k), rows.size());
            if (isAscii(text)) asciiKeywords.push_back(lowerAscii(text));
            Row row;
            row.row.keyword.assign(text);
            row.row.count = count;
            row.row.standalone = static_cast<int32_t>(std::min<uint32_t>(standalone, INT32_MAX));
            row.row.density = 100.0 * count * static_cast<double>(length) / characters;
            row.row.weight = model.idf.idf(text, i == 0 ? int64_t{e} : -1);
            row.order = uint64_t(i) << 32 | e;
            rows.push_back(std::move(row));
        }
    }
    for (Row& r : rows) r.row.weight *= r.row.standalone;

    uint64_t latinOrder = uint64_t{2} << 32;
    for (LatinTerm& term : findLatinTerms(article)) {
        if (term.count < 2) continue;
        const std::string folded = lowerAscii(term.spelling);
        if (std::find(asciiKeywords.begin(), asciiKeywords.end(), folded) != asciiKeywords.end())
            continue;
        Row row;
        row.row.density =
            100.0 * term.count * static_cast<double>(term.spelling.size()) / characters;
        row.row.weight = term.count * model.idf.idf(folded, -1);
        row.row.keyword = std::move(term.spelling);
        row.row.count = term.count;
        row.row.standalone = term.count;
        row.order = latinOrder++;
        rows.push_back(std::move(row));
    }

    // Rows are ranked by index, so that sorting moves no strings.
    std::vector<uint32_t> kept;
    kept.reserve(rows.size());
    for (uint32_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row.standalone != 0 && !model.stopWords.contains(rows[i].row.keyword))
            kept.push_back(i);
    }
    auto ranks = [&](uint32_t x, uint32_t y) {
        const Row& a = rows[x];
        const Row& b = rows[y];
        if (a.row.weight != b.row.weight) return a.row.weight > b.row.weight;
        if (a.row.count != b.row.count) return a.row.count > b.row.count;
        return a.order < b.order;
    };
    if (top != 0 && top < kept.size()) {
        std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(top), kept.end(),
                          ranks);
        kept.resize(top);
    } else {
        std::sort(kept.begin(), kept.end(), ranks);
    }
    std::vector<RecommendedKeyword> result;
    result.reserve(kept.size());
    for (uint32_t i : kept) result.push_back(std::move(rows[i].row));
    return result;
}

}  // namespace lumrask
