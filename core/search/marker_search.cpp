// A filter on two characters of the tail over 64 positions per step where
// the target has vector registers, and a plain loop otherwise; candidates
// are then filtered on both heads' first and last characters, all lanes at
// once, before any is compared in full. The line ends of a step are counted
// from the same loads.
#include "marker_search.h"

#include "byte_vectors.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// A byte loop, cheaper than a library call for the few characters of a form.
bool same(const char* p, std::string_view s)
{
    for (std::size_t k = 0; k < s.size(); ++k)
        if (p[k] != s[k])
            return false;
    return true;
}

// The line ends of text[from, to), one byte at a time.
void count_plain(std::string_view text, std::size_t from, std::size_t to, LineCount& lines)
{
    lines.add({text.data() + from, to - from});
}

#ifdef QD_BYTE_VECTORS

using namespace byte_vectors;

// Lanes where a line ends, a CR counted where the byte after it stands: a
// lane counts when its byte is a LF or the byte before it a CR, so that a
// CR LF counts once. A compare fewer than taking each CR where it stands.
Mask line_end_lanes(Bytes c, Bytes previous) { return (previous == splat('\r')) | (c == splat('\n')); }

// Adds the lanes' count over text[from, to), 0 < from < to, to the line
// ends of the text before from: the CR before from was counted there, the
// CR before to is counted now.
void add_lanes(std::string_view text, std::size_t from, std::size_t to, std::uint64_t lanes, LineCount& lines)
{
    lines.ends += lanes - (text[from - 1] == '\r');
    lines.afterCr = text[to - 1] == '\r';
    lines.ends += lines.afterCr;
}

// Per-lane counts of line ends, added to the total before they overflow.
class LaneCounts {
public:
    // counts holds, in each lane, minus the number of line ends added; at
    // most `most` of them.
    void add(Mask counts, unsigned most)
    {
        counts_ -= reinterpret_cast<Bytes>(counts);
        added_ += most;
        if (added_ > 255 - most)
            flush();
    }

    std::uint64_t total()
    {
        flush();
        return total_;
    }

private:
    void flush()
    {
        unsigned char lanes[Lanes];
        std::memcpy(lanes, &counts_, sizeof lanes);
        for (unsigned char lane : lanes)
            total_ += lane;
        counts_ = Bytes{};
        added_ = 0;
    }

    Bytes counts_{};
    unsigned added_ = 0;
    std::uint64_t total_ = 0;
};

#endif

#ifdef QD_WIDE_VECTORS

// The wide forms of line_end_lanes and LaneCounts, and the heads' filter of
// step_hit.
QD_WIDE_TARGET inline wide_vectors::Mask wide_line_ends(wide_vectors::Bytes c, wide_vectors::Bytes previous)
{
    return (previous == wide_vectors::splat('\r')) | (c == wide_vectors::splat('\n'));
}

// The lanes' sum; the lanes are cleared.
QD_WIDE_TARGET inline std::uint64_t wide_sum(wide_vectors::Bytes& counts)
{
    unsigned char lanes[wide_vectors::Lanes];
    std::memcpy(lanes, &counts, sizeof lanes);
    std::uint64_t total = 0;
    for (unsigned char lane : lanes)
        total += lane;
    counts = wide_vectors::Bytes{};
    return total;
}

// Candidates h of tails at at.. that have head a or b whole before them, by
// each head's last and first character.
QD_WIDE_TARGET inline wide_vectors::Mask wide_headed(wide_vectors::Mask h, const char* at, std::string_view a,
                                                     std::string_view b)
{
    namespace w = wide_vectors;
    const w::Bytes last = w::load(at - 1);
    return h & (((last == w::splat(a.back())) & (w::load(at - a.size()) == w::splat(a.front()))) |
                ((last == w::splat(b.back())) & (w::load(at - b.size()) == w::splat(b.front()))));
}

#endif

// The search for the first whole form in one view; Count: with the line ends
// before it.
template <bool Count>
class FormSearch {
public:
    FormSearch(std::string_view text, const NeedleForms& forms, LineCount& lines, SearchSteps steps)
        : text_(text), forms_(forms), lines_(lines), before_(lines), steps_(steps),
          tails_(text.size() >= forms.tail.size() ? text.size() - forms.tail.size() + 1 : 0),
          undecided_(text.size() >= forms.longest() ? text.size() - forms.longest() + 1 : 0)
    {
    }

    SearchStop run()
    {
        if (forms_.tail.empty())
            return {0, true};
        std::size_t i = 0;
#ifdef QD_BYTE_VECTORS
        // The line end rule looks at the byte before each lane.
        i = Count ? 1 : 0;
        if (const std::size_t hit = plain(0, i); hit != npos)
            return {hit, true};
#ifdef QD_WIDE_VECTORS
        if (steps_ == SearchSteps::Widest && wide_vectors::available())
            if (const std::size_t hit = wide(i); hit != npos)
                return {hit, true};
#endif
        if (const std::size_t hit = vectors(i); hit != npos)
            return {hit, true};
#endif
        if (const std::size_t hit = plain(i, tails_); hit != npos)
            return {hit, true};
        return {undecided_, false};
    }

private:
    // Where the form whose tail stands at h begins; npos without its head.
    std::size_t form_at(std::size_t h) const
    {
        const char* p = text_.data();
        if (!same(p + h, forms_.tail))
            return npos;
        std::size_t begin = npos;
        for (std::string_view head : forms_.heads)
            if (head.size() <= h && same(p + h - head.size(), head))
                begin = std::min(begin, h - head.size());
        return begin;
    }

    // A form found at begin with its tail at h: a later tail with a longer
    // head may still begin earlier.
    std::size_t earliest(std::size_t h, std::size_t begin) const
    {
        const std::size_t longestHead = forms_.longest() - forms_.tail.size();
        for (std::size_t later = h + 1; later < tails_ && later < begin + longestHead; ++later)
            begin = std::min(begin, form_at(later));
        return begin;
    }

    // The line ends are those of the text before counted: makes them those
    // of the text before at.
    void settle(std::size_t counted, std::size_t at)
    {
        if constexpr (Count) {
            if (at >= counted) {
                count_plain(text_, counted, at, lines_);
                return;
            }
            LineCount back{0, at == 0 ? before_.afterCr : text_[at - 1] == '\r'};
            const bool afterCr = back.afterCr;
            count_plain(text_, at, counted, back);
            lines_.ends -= back.ends;
            lines_.afterCr = afterCr;
        }
    }

    // Where the form whose tail stands at h begins, or npos; with a form,
    // the line ends counted up to `counted` are made those before it.
    std::size_t accept(std::size_t h, std::size_t counted)
    {
        std::size_t begin = form_at(h);
        if (begin == npos)
            return npos;
        begin = earliest(h, begin);
        settle(counted, begin);
        return begin;
    }

    // Tails at from .. to-1 one at a time, counting what is decided.
    std::size_t plain(std::size_t from, std::size_t to)
    {
        const std::string_view tail = forms_.tail;
        const std::size_t lastAt = tail.size() - 1;
        to = std::min(to, tails_);
        for (std::size_t h = from; h < to; ++h) {
            if (text_[h] == tail.front() && text_[h + lastAt] == tail.back()) {
                if (const std::size_t hit = accept(h, std::min(h, undecided_)); hit != npos)
                    return hit;
            }
            if (Count && h < undecided_)
                count_plain(text_, h, h + 1, lines_);
        }
        return npos;
    }

#ifdef QD_BYTE_VECTORS
    // Steps of four groups of 16 tails from `from` on, as long as the
    // step's text is all decided; from is left after the last step.
    std::size_t vectors(std::size_t& from)
    {
        const std::string_view tail = forms_.tail;
        // The first character and the last but one: a near miss of a long
        // tail tends to differ at its end, and its last may well be a blank.
        const std::size_t lastAt = tail.size() - 1;
        const std::size_t secondAt = lastAt > 1 ? lastAt - 1 : lastAt;
        const Bytes first = splat(tail.front());
        const Bytes second = splat(tail[secondAt]);
        const std::string_view a = forms_.heads[0], b = forms_.heads[1];
        const bool headed = !a.empty() && !b.empty();
        const Bytes headEnds[2] = {splat(headed ? a.back() : 0), splat(headed ? b.back() : 0)};
        const char* const p = text_.data();
        const std::size_t end = undecided_;
        LaneCounts counts;
        std::size_t i = from;
        std::size_t hit = npos;
        for (; i + 4 * Lanes <= end; i += 4 * Lanes) {
            const char* q = p + i;
            const Bytes c0 = load(q), c1 = load(q + Lanes), c2 = load(q + 2 * Lanes), c3 = load(q + 3 * Lanes);
            auto group = [&](Bytes c, const char* at) {
                return (c == first) & (load(at + secondAt) == second);
            };
            const Mask h0 = group(c0, q), h1 = group(c1, q + Lanes), h2 = group(c2, q + 2 * Lanes),
                       h3 = group(c3, q + 3 * Lanes);
            if (any_set(h0 | h1 | h2 | h3) && (hit = step_hit(i, h0, h1, h2, h3, headed ? headEnds : nullptr)) != npos)
                break;
            if constexpr (Count)
                counts.add(line_end_lanes(c0, load(q - 1)) + line_end_lanes(c1, load(q + Lanes - 1)) +
                               line_end_lanes(c2, load(q + 2 * Lanes - 1)) +
                               line_end_lanes(c3, load(q + 3 * Lanes - 1)),
                           4);
        }
        if (Count && i > from)
            add_lanes(text_, from, i, counts.total(), lines_);
        from = i;
        return hit == npos ? npos : accept(hit, i);
    }

    // The first candidate of the step at i whose form is there in full.
    // Where every form has a head (ends: their last characters), candidates
    // without one of them before them are dropped first, all lanes at once.
    std::size_t step_hit(std::size_t i, Mask h0, Mask h1, Mask h2, Mask h3, const Bytes* ends) const
    {
        const std::string_view a = forms_.heads[0], b = forms_.heads[1];
        if (ends && i >= std::max(a.size(), b.size())) {
            // Each head whole at its ends: its last character before the
            // tail and its first where it begins.
            const char* p = text_.data() + i;
            const Bytes starts[2] = {splat(a.front()), splat(b.front())};
            auto headed = [&](Mask h, std::size_t group) {
                const char* q = p + group * Lanes;
                const Bytes last = load(q - 1);
                return h & (((last == ends[0]) & (load(q - a.size()) == starts[0])) |
                            ((last == ends[1]) & (load(q - b.size()) == starts[1])));
            };
            h0 = headed(h0, 0), h1 = headed(h1, 1), h2 = headed(h2, 2), h3 = headed(h3, 3);
        } else if (ends && i > 0) {
            const char* q = text_.data() + i - 1;
            auto headed = [&](Mask h, const char* at) {
                const Bytes c = load(at);
                return h & ((c == ends[0]) | (c == ends[1]));
            };
            h0 = headed(h0, q), h1 = headed(h1, q + Lanes), h2 = headed(h2, q + 2 * Lanes),
            h3 = headed(h3, q + 3 * Lanes);
        }
        std::uint64_t bits = std::uint64_t{lane_bits(h0)} | std::uint64_t{lane_bits(h1)} << 16 |
                             std::uint64_t{lane_bits(h2)} << 32 | std::uint64_t{lane_bits(h3)} << 48;
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t h = i + static_cast<std::size_t>(std::countr_zero(bits));
            if (form_at(h) != npos)
                return h;
        }
        return npos;
    }
#endif

#ifdef QD_WIDE_VECTORS
    // The steps of vectors() with two groups of 32 tails each, where the
    // processor has AVX2.
    QD_WIDE_TARGET std::size_t wide(std::size_t& from)
    {
        namespace w = wide_vectors;
        const std::string_view tail = forms_.tail;
        const std::size_t lastAt = tail.size() - 1;
        const std::size_t secondAt = lastAt > 1 ? lastAt - 1 : lastAt;
        const w::Bytes first = w::splat(tail.front());
        const w::Bytes second = w::splat(tail[secondAt]);
        const std::string_view a = forms_.heads[0], b = forms_.heads[1];
        const bool headed = !a.empty() && !b.empty();
        const std::size_t longestHead = std::max(a.size(), b.size());
        const char* const p = text_.data();
        const std::size_t end = undecided_;
        // Per-lane counts of line ends, each lane at most 2 a step.
        w::Bytes counts{};
        unsigned added = 0;
        std::uint64_t total = 0;
        std::size_t i = from;
        std::size_t hit = npos;
        for (; i + 2 * w::Lanes <= end; i += 2 * w::Lanes) {
            const char* q = p + i;
            const w::Bytes c0 = w::load(q), c1 = w::load(q + w::Lanes);
            w::Mask h0 = (c0 == first) & (w::load(q + secondAt) == second);
            w::Mask h1 = (c1 == first) & (w::load(q + w::Lanes + secondAt) == second);
            if (w::lane_bits(h0 | h1) != 0) {
                if (headed && i >= longestHead)
                    h0 = wide_headed(h0, q, a, b), h1 = wide_headed(h1, q + w::Lanes, a, b);
                std::uint64_t bits = std::uint64_t{w::lane_bits(h0)} | std::uint64_t{w::lane_bits(h1)} << 32;
                for (; bits != 0 && hit == npos; bits &= bits - 1) {
                    const std::size_t h = i + static_cast<std::size_t>(std::countr_zero(bits));
                    if (form_at(h) != npos)
                        hit = h;
                }
                if (hit != npos)
                    break;
            }
            if constexpr (Count) {
                counts -= reinterpret_cast<w::Bytes>(wide_line_ends(c0, w::load(q - 1)) +
                                                     wide_line_ends(c1, w::load(q + w::Lanes - 1)));
                if ((added += 2) > 253) {
                    total += wide_sum(counts);
                    added = 0;
                }
            }
        }
        if (Count && i > from)
            add_lanes(text_, from, i, total + wide_sum(counts), lines_);
        from = i;
        return hit == npos ? npos : accept(hit, i);
    }
#endif

    std::string_view text_;
    const NeedleForms& forms_;
    LineCount& lines_;
    const LineCount before_;
    const SearchSteps steps_;
    const std::size_t tails_;       // positions with room for the tail
    const std::size_t undecided_;   // the first position without room for every form
};

} // namespace

std::size_t find_needle(std::string_view text, std::string_view needle)
{
    LineCount unused;
    const SearchStop stop = FormSearch<false>(text, NeedleForms(needle), unused, SearchSteps::Widest).run();
    return stop.found ? stop.at : text.npos;
}

SearchStop find_counting(std::string_view text, const NeedleForms& forms, LineCount& lines, SearchSteps steps)
{
    return FormSearch<true>(text, forms, lines, steps).run();
}

SearchStop find_forms(std::string_view text, const NeedleForms& forms, SearchSteps steps)
{
    LineCount unused;
    return FormSearch<false>(text, forms, unused, steps).run();
}

void count_line_ends(std::string_view text, LineCount& lines)
{
    std::size_t i = 0;
#ifdef QD_BYTE_VECTORS
    if (!text.empty()) {
        count_plain(text, 0, 1, lines);
        i = 1;
    }
    LaneCounts counts;
    for (; i + Lanes <= text.size(); i += Lanes)
        counts.add(line_end_lanes(load(text.data() + i), load(text.data() + i - 1)), 1);
    if (i > 1)
        add_lanes(text, 1, i, counts.total(), lines);
#endif
    count_plain(text, i, text.size(), lines);
}

std::size_t line_start_before(std::string_view text, std::size_t at)
{
    std::size_t i = at;
#ifdef QD_BYTE_VECTORS
    for (; i >= Lanes; i -= Lanes) {
        const Bytes c = load(text.data() + i - Lanes);
        if (const std::uint32_t bits = lane_bits((c == splat('\r')) | (c == splat('\n'))); bits != 0)
            return i - Lanes + static_cast<std::size_t>(std::bit_width(bits));
    }
#endif
    while (i > 0 && text[i - 1] != '\r' && text[i - 1] != '\n')
        --i;
    return i;
}
