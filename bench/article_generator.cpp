/*
 * Appends one token at a time from a seeded generator until the text reaches the requested size.
 * Each pass rolls 0 to 99: below 55 gives a lexicon entry, 55 to 89 a common character, the rest a
 * punctuation mark, and a line break may follow. Tokens go in whole, so the result can run a
 * little past the size.
 */
#include "article_generator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace lumrask::bench {

std::string makeArticle(const LexiconList& lexicon, size_t bytes, unsigned seed) {
    // The commonest single characters of Chinese prose, and its punctuation, in GBK.
    static const char* const kSingles[] = {"\xB5\xC4", "\xC1\xCB", "\xCA\xC7", "\xD4\xDA",
                                           "\xBA\xCD", "\xD2\xBB", "\xCE\xD2", "\xD3\xD0",
                                           "\xB2\xBB", "\xC8\xCB", "\xD5\xE2", "\xC9\xCF"};
    static const char* const kPunctuation[] = {"\xA3\xAC", "\xA3\xAC", "\xA1\xA3",
                                               "\xA1\xA2", "\xA3\xBB", "\xA3\xBF"};
    std::mt19937 random(seed);
    std::vector<int32_t> order(static_cast<size_t>(lexicon.count()));
    std::iota(order.begin(), order.end(), 0);
    // Shuffled with its own constant seed, so the same entries stay the frequent ones whatever
    // `seed` is.
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    // Zipf(1.0) over the shuffled entries by inverse transform on the harmonic numbers' log form.
    const double n = static_cast<double>(order.size());
    auto zipfIndex = [&] {
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        // With n = 999, u = 0.5 gives exp(3.45) - 1 = 30.6, so half the draws fall on about the
        // first 31 entries.
        const auto k = static_cast<size_t>(std::exp(u * std::log(n + 1.0)) - 1.0);
        return std::min(k, order.size() - 1);
    };

    std::string article;
    article.reserve(bytes + 64);
    size_t lineLength = 0;
    while (article.size() < bytes) {
        const unsigned roll = random() % 100;
        // An empty lexicon must not reach zipfIndex, where size() - 1 would wrap; its rolls fall
        // through to the single characters.
        if (roll < 55 && !order.empty()) {
            article += lexicon.entry(order[zipfIndex()]);
        } else if (roll < 90) {
            article += kSingles[random() % std::size(kSingles)];
        } else {
            article += kPunctuation[random() % std::size(kPunctuation)];
        }
        if (article.size() - lineLength > 300 && roll % 7 == 0) {
            article += "\r\n";
            lineLength = article.size();
        }
    }
    return article;
}

}  // namespace lumrask::bench
