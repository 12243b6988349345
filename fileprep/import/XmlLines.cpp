#include "fileprep/import/XmlLines.h"

#include <cstring>

#include "fileprep/import/HeaderChecks.h"

namespace pramo {

namespace {
constexpr std::size_t kChunk = 1 << 18;
}

TLineScanner::TLineScanner(const ByteSource& src, std::uint64_t start)
    : src_(src), buf_(kChunk + kMaxLine), bufPos_(start), pos_(start) {}

bool TLineScanner::refill() {
    // Keep the unread part (a line begun), moved to the front; then read after it.
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t room = buf_.size() - end_;
    if (room == 0 || bufPos_ >= src_.size()) return false;
    const std::size_t got = src_.read(bufPos_, buf_.data() + end_, room);
    end_ += got;
    bufPos_ += got;
    return got > 0;
}

bool TLineScanner::next(std::string_view& line) {
    if (begin_ == end_ && !refill()) return false;
    std::size_t scanned = 0; // bytes of the line already searched for its end
    for (;;) {
        const char* from = buf_.data() + begin_ + scanned;
        const auto* nl = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_ - scanned));
        if (nl) {
            const std::size_t len = static_cast<std::size_t>(nl - (buf_.data() + begin_));
            line = std::string_view(buf_.data() + begin_, len);
            begin_ += len + 1;
            pos_ += len + 1;
            ended_ = true;
            break;
        }
        scanned = end_ - begin_;
        if (scanned >= kMaxLine) {
            // An overlong line: keep its first kMaxLine bytes, pass over the rest up to its end.
            long_.assign(buf_.data() + begin_, kMaxLine);
            pos_ += scanned;
            begin_ = end_;
            ended_ = false;
            for (;;) {
                if (!refill()) break;
                const auto* e = static_cast<const char*>(std::memchr(buf_.data(), '\n', end_));
                if (e) {
                    const std::size_t skip = static_cast<std::size_t>(e - buf_.data()) + 1;
                    begin_ = skip;
                    pos_ += skip;
                    ended_ = true;
                    break;
                }
                pos_ += end_;
                begin_ = end_;
            }
            line = long_;
            break;
        }
        if (!refill()) {
            // The last line, without a line end.
            line = std::string_view(buf_.data() + begin_, end_ - begin_);
            pos_ += end_ - begin_;
            begin_ = end_;
            ended_ = false;
            break;
        }
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++count_;
    return true;
}

std::string_view FirstQuoted(std::string_view line) {
    const std::size_t q = line.find('"');
    if (q == std::string_view::npos) return {};
    const std::string_view rest = line.substr(q + 1);
    return rest.substr(0, rest.find('"'));
}

std::string_view TrimTabs(std::string_view line) {
    const std::size_t b = line.find_first_not_of('\t');
    if (b == std::string_view::npos) return {};
    return line.substr(b, line.find_last_not_of('\t') - b + 1);
}

std::string_view TrimBlanks(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return line.substr(b, line.find_last_not_of(" \t") - b + 1);
}

std::string_view ElementName(std::string_view line) {
    const std::size_t lt = line.find('<');
    if (lt == std::string_view::npos) return {};
    const std::string_view rest = line.substr(lt + 1);
    return rest.substr(0, rest.find(' '));
}

std::optional<std::string_view> AttributeValue(std::string_view line, std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (std::size_t p = line.find(name); p != std::string_view::npos; p = line.find(name, p + 1)) {
        if (p == 0 || (line[p - 1] != ' ' && line[p - 1] != '\t')) continue;
        const std::size_t eq = p + name.size();
        if (eq + 1 >= line.size() || line[eq] != '=' || line[eq + 1] != '"') continue;
        const std::size_t close = line.find('"', eq + 2);
        if (close == std::string_view::npos) return std::nullopt;
        return line.substr(eq + 2, close - eq - 2);
    }
    return std::nullopt;
}

bool ReducedHoldsWord(std::string_view line, std::string_view word, bool keepSlash, std::string& scratch) {
    scratch.clear();
    for (const char c : line)
        if (c == ' ' || (c >= 'a' && c <= 'z') || (keepSlash && c == '/')) scratch.push_back(c);
    return HoldsWord(scratch, word);
}

std::optional<std::int64_t> PlainInteger(std::string_view t) {
    std::size_t i = 0;
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        i = 1;
    }
    if (i == t.size() || t.size() - i > 18) return std::nullopt;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        const unsigned d = static_cast<unsigned char>(t[i]) - '0';
        if (d > 9) return std::nullopt;
        v = v * 10 + d;
    }
    return negative ? -v : v;
}

} // namespace pramo
