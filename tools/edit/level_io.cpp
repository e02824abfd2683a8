/*
 * Turns the bytes of a level file into a model with notes on how the game reads them, and a model
 * back into bytes. Reading goes over the same bytes several times: for the size alone, through the
 * game's loader for the model, and field by field for the notes. If that leaves no note, the model
 * is written out again and compared with the input. Writing joins head, map and tail in that
 * order. The tail can pad a map that ends in a carriage return only when there is more than one
 * row, so makeWritable has to change the other cases in the model before it is written.
 */
#include "level_io.h"

#include <istream>
#include <sstream>

#include "level/level.h"
#include "level/tile.h"
#include "player/player.h"
#include "source_text.h"
#include "system/files.h"
#include "system/input_file.h"

namespace edit {

namespace {

std::string quoted(const std::string& text) {
    // Shown on the console, which turns control characters into stand-ins.
    return "'" + text + "'";
}

// The notes for the fields as the game reads them, in file order.
class Notes {
public:
    explicit Notes(const std::string& bytes) : text_("level", bytes), scan_(text_) {}

    // Reads the fields in the order the game does, so each read starts where the one before
    // stopped. An early return marks a point after which the game gets nothing more from the file.
    std::vector<std::string> run() {
        const std::int32_t width = size("width");
        const std::int32_t height = size("height");
        if (done_) return notes_;
        // Two negative sides would multiply to a positive count, so the signs are tested first: -3
        // x -4 has 0 cells, not 12.
        const std::int64_t cells = width > 0 && height > 0 ? std::int64_t{width} * height : 0;
        // One character more per row than there are cells, and the last is not available for text.
        // A 20 x 10 map has 200 cells and a mapSize of 210: a line of 195 is filled up with 5
        // floor cells, one of 205 has 5 ignored, and one over 209 makes the read fail.
        const std::int64_t mapSize = (std::int64_t{width} + 1) * height;
        const check::Field map = scan_.read(mapSize, '\n', 0);
        if (mapSize <= 0) {
            add("the level has no cells (width " + std::to_string(width) + ", height " +
                std::to_string(height) + "): the start square reads as 0 0, the caption empty");
            return notes_;
        }
        if (map.atEnd) return end("the map");
        // The length of the whole line in the file, which can be more than the read took in.
        const std::int64_t length = text_.restOfLine(map.start);
        if (map.tooLong) {
            add("the map line has " + std::to_string(length) + " characters, the most a " +
                std::to_string(width) + " x " + std::to_string(height) + " map can read is " +
                std::to_string(mapSize - 1) +
                ": the read fails, so the start square reads as 0 0 "
                "and the caption as empty");
            return notes_;
        }
        if (length < cells)
            add("the map line has " + std::to_string(length) + " of the " + std::to_string(cells) +
                " characters: the game makes the rest floor");
        else if (length > cells && !paddedCarriageReturn(map.start, cells, length))
            add("the map line has " + std::to_string(length) + " characters, " +
                std::to_string(length - cells) + " more than " + std::to_string(cells) +
                ": the game ignores them");
        const check::Field column = scan_.read(kNumberFieldSize, ' ');
        if (column.atEnd) return end("the start square");
        if (column.tooLong) {
            add("the start line has no blank within 5 characters: the start row and the "
                "caption read empty");
            return notes_;
        }
        // The read above stops at a blank and not at a line end, so a start line without a blank
        // can draw the next line into the column.
        if (column.text.find('\n') != std::string::npos)
            add("the start column runs over a line end: only a blank ends it");
        canonical(column, "start column");
        const check::Field row = scan_.read(kNumberFieldSize);
        if (row.atEnd) return end("the start row");
        if (row.tooLong) {
            add("the start row is longer than 4 characters: the caption reads empty");
            return notes_;
        }
        canonical(row, "start row");
        const check::Field caption = scan_.read(kCaptionFieldSize);
        if (caption.atEnd) return notes_;  // no caption: the game shows none, as the editor saves
        const std::int64_t captionLength = text_.restOfLine(caption.start);
        if (caption.tooLong) {
            add("the caption is " + std::to_string(captionLength) +
                " characters long, more than 58: the game shows the first 58");
            return notes_;
        }
        if (caption.text.find('\0') != std::string::npos)
            add("the caption holds a zero byte: the game shows it only up to there");
        if (caption.end < text_.size())
            add("the file goes on after the caption line: the game does not read it");
        return notes_;
    }

private:
    // A map whose last cell is a carriage return gets one character more, or the reader would
    // take the return for part of the line end (writeLevel): no news for the author.
    bool paddedCarriageReturn(std::int64_t start, std::int64_t cells, std::int64_t length) const {
        // Matches the one '0' that levelTail adds. For 200 cells the line must have exactly 201
        // characters and the 200th must be the carriage return; any other surplus is reported.
        return cells > 0 && length == cells + 1 &&
               text_.bytes()[static_cast<std::size_t>(start + cells - 1)] == '\r';
    }
    void add(std::string note) { notes_.push_back(std::move(note)); }
    // Hands back the notes so that run() can return the call directly. done_ serves the calls from
    // size(), whose own result is a number.
    std::vector<std::string> end(const char* what) {
        add(std::string("the file ends before ") + what + ": the game reads the rest as empty");
        done_ = true;
        return notes_;
    }
    // A field gets a note unless its value, printed again, gives the same text. Leading zeros are
    // enough to cause one.
    void canonical(const check::Field& field, const char* item) {
        const std::int32_t value = numberField(field.text.c_str());
        if (field.text != std::to_string(value))
            add(std::string("the ") + item + " " + quoted(field.text) + " reads as " +
                std::to_string(value));
    }
    std::int32_t size(const char* item) {
        // Once the width has ended the reading, the height is neither scanned nor given a second
        // note.
        if (done_) return 0;
        const check::Field field = scan_.read(kNumberFieldSize);
        if (field.atEnd) {
            end((std::string("the ") + item).c_str());
            return 0;
        }
        const std::int32_t value = numberField(field.text.c_str());
        if (field.tooLong) {
            add(std::string("the ") + item + " is longer than 4 characters: it reads as " +
                std::to_string(value) + " and the rest of the file as empty");
            done_ = true;
            return value;
        }
        canonical(field, item);
        return value;
    }

    // Must stay declared before scan_, which is constructed from it.
    check::SourceText text_;
    check::FieldScanner scan_;
    std::vector<std::string> notes_;
    bool done_ = false;
};

// The first line end decides for the whole file. A file with no line end, or with a newline as its
// first byte, counts as not CRLF; the test on lf also keeps the index from going below 0.
bool startsCrLf(const std::string& bytes) {
    const std::size_t lf = bytes.find('\n');
    return lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r';
}

}  // namespace

Loaded readLevel(const std::string& bytes) {
    Loaded loaded;
    loaded.crlf = startsCrLf(bytes);
    loaded.digest = sys::digest(bytes);
    // The width and height first, to refuse a grid too large to hold before the game's loader
    // would allocate it.
    {
        // A stream of its own, so that the loader below starts again at the first byte.
        std::istringstream in(bytes);
        TextReader reader(in);
        const GridSize size = readGridSize(reader);
        const std::int64_t width = size.width;
        const std::int64_t height = size.height;
        // The sides are widened to 64 bits so that the product cannot overflow before it is
        // compared.
        if (width > 0 && height > 0 && width * height > kMaxCells) {
            loaded.tooLarge = true;
            loaded.notes.push_back(
                "the grid of " + std::to_string(width) + " x " + std::to_string(height) +
                " cells is too large to edit (more than " + std::to_string(kMaxCells) + " cells)");
            return loaded;
        }
    }
    std::istringstream in(bytes);
    Level level;
    Player player;
    const Caption caption = level.load(in, player);
    check::Grid grid = check::gridOf(level, player);
    // A level without cells keeps its sizes as read: the caption's room depends on them.
    grid.width = level.width;
    grid.height = level.height;
    loaded.model = Model(std::move(grid), caption.text);
    loaded.notes = Notes(bytes).run();
    if (loaded.notes.empty()) {
        const std::string written = writeLevel(loaded.model, loaded.crlf);
        // A file that lacks just the final line end is accepted without a note, which is what the
        // second comparison is for.
        const std::string end = loaded.crlf ? "\r\n" : "\n";
        if (written != bytes && written != bytes + end)
            loaded.notes.push_back(
                "the file's line ends or layout differ from the five lines the editor writes");
    }
    return loaded;
}

std::string levelHead(const Model& model, bool crlf) {
    const char* end = crlf ? "\r\n" : "\n";
    return std::to_string(model.width()) + end + std::to_string(model.height()) + end;
}

void appendMap(const Model& model, std::size_t begin, std::size_t end, std::string& out) {
    // A cell's code is its map character's code minus that of '0', so every code read from a
    // file is written back as the same character.
    const std::int32_t* cells = model.cells();
    // Text already in out stays, so a map can be built up from consecutive ranges. begin must not
    // exceed end, or the unsigned difference wraps round.
    const std::size_t at = out.size();
    out.resize(at + (end - begin));
    for (std::size_t i = begin; i < end; ++i)
        out[at + i - begin] = static_cast<char>(cells[i] + '0');
}

std::string levelTail(const Model& model, bool crlf) {
    const char* end = crlf ? "\r\n" : "\n";
    const check::Grid& g = model.grid();
    // The padding needs more than one row because the reader takes at most (width + 1) * height -
    // 1 characters: 41 for the 40 cells of a 20 x 2 map, but just 20 for the 20 cells of a 20 x 1
    // map.
    std::string out;
    // A map shorter than its line may be padded: characters beyond width × height are ignored.
    if (!g.types.empty() && g.types.back() == '\r' - '0' && g.height > 1) out += '0';
    out += end;
    out += std::to_string(g.startX) + " " + std::to_string(g.startY) + end;
    out += model.caption() + end;
    return out;
}

std::string writeLevel(const Model& model, bool crlf) {
    std::string out = levelHead(model, crlf);
    // The extra room is for the short lines of the tail; if it falls short, the string simply
    // grows.
    out.reserve(out.size() + model.grid().types.size() + 128);
    appendMap(model, 0, model.grid().types.size(), out);
    return out + levelTail(model, crlf);
}

std::string makeWritable(Model& model) {
    std::string said;
    const check::Grid& g = model.grid();
    // The single-row case, where levelTail has no room to pad.
    if (!g.types.empty() && g.height == 1 && g.types.back() == '\r' - '0') {
        model.set(g.width - 1, 0, Floor);
        said = "the last cell, a carriage return before the line end, became floor";
    }
    // Trimmed in a copy, so the model is touched only if something was dropped. All trailing
    // carriage returns go, since one left over would again stand before the line end.
    std::string caption = model.caption();
    while (!caption.empty() && caption.back() == '\r') caption.pop_back();
    if (caption != model.caption()) {
        model.setCaption(caption);
        if (!said.empty()) said += "; ";
        said += "the carriage return at the end of the caption was dropped";
    }
    return said;
}

Read readFile(const std::string& path, std::string& bytes) {
    if (!sys::fileStamp(path).exists) return Read::Missing;
    sys::InputFile in;
    if (!in.open(path.c_str())) return Read::NotAFile;
    // Cleared only now: on Missing or NotAFile the caller's string is left as it was.
    bytes.clear();
    char buffer[65536];
    std::istream& stream = in.stream();
    // The limit is 256 whole buffers, so the full reads add up to it exactly and never pass it. A
    // longer file gives its first 16 MiB and Ok.
    while (bytes.size() < kMaxFileBytes) {
        stream.read(buffer, sizeof buffer);
        // The last, short block puts the stream in a failed state but still counts its bytes, so
        // the count ends the loop and not the state.
        const std::streamsize got = stream.gcount();
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    // bad() and not fail(), because reaching the end of the file sets the fail bit as well.
    if (stream.bad()) return Read::Failed;
    return Read::Ok;
}

}  // namespace edit
