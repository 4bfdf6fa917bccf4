#pragma once

#include "format/ParadoxLayout.h"
#include "tests/support/TestFiles.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ordwell::test {

// Stores an integer of `width` bytes (2 or 4) as a field's value and an index
// entry's words are stored: big-endian, its sign bit inverted.
void PutStoredInteger(Bytes& bytes, std::size_t at, std::int32_t value, std::size_t width);

// Builds the bytes of small Paradox 5.x tables (2 KiB header, 2 KiB blocks)
// for tests that need a structure no real table has.
class TableBuilder {
public:
    static constexpr paradox::FieldCode kAlpha = paradox::FieldCode::Alpha;
    static constexpr paradox::FieldCode kLong = paradox::FieldCode::Long;
    static constexpr paradox::FieldCode kAutoInc = paradox::FieldCode::AutoInc;
    static constexpr std::uint8_t kVersion = 11;
    static constexpr std::uint16_t kHeaderSize = 2048;
    static constexpr std::uint16_t kBlockSize = 2048;

    struct Field {
        paradox::FieldCode code;
        std::uint8_t size;
    };
    // One value per field; integer fields take theirs (nullopt: blank), other
    // fields are filled with letters.
    using Record = std::vector<std::optional<std::int32_t>>;

    // By default an auto-increment field followed by a 10-letter text.
    explicit TableBuilder(std::vector<Field> fields = {{kAutoInc, 4}, {kAlpha, 10}});

    // Appends a block holding these records and returns its number. A free
    // block keeps the records' bytes but says it holds none, as deleted
    // blocks do.
    std::uint16_t AddBlock(std::uint16_t next, std::uint16_t previous, const std::vector<Record>& records,
                           bool free = false);
    // Defaults to 1 when there are blocks, else 0.
    void SetFirstBlock(std::uint16_t block) { firstBlock_ = block; }
    // Keys the table on its first `count` fields; unkeyed by default. The
    // records stay in the order given.
    void SetKeyFields(std::uint16_t count) { keyFields_ = count; }

    std::uint16_t RecordSize() const;
    Bytes Build() const;

private:
    struct Block {
        std::uint16_t next;
        std::uint16_t previous;
        std::vector<Record> records;
        bool free;
    };

    std::vector<Field> fields_;
    std::vector<Block> blocks_;
    std::optional<std::uint16_t> firstBlock_;
    std::uint16_t keyFields_ = 0;
};

}  // namespace ordwell::test
