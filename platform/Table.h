#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ordwell {

// Field data types, named as the original database layer named them.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftFmtMemo,
    ftParadoxOle,
    ftGraphic,
};

class TTable;

// One column of the open table, reading the current record.
class TField {
public:
    TFieldType DataType() const { return dataType_; }
    // The current record's value as a signed 32-bit integer; 0 when there is no
    // current record or the value is blank.
    std::int32_t AsInteger() const;

private:
    friend class TTable;
    TField(const TTable& table, int index, TFieldType type) : table_(&table), index_(index), dataType_(type) {}

    const TTable* table_;
    int index_;
    TFieldType dataType_;
};

// A Paradox table reached by its path through the engine's default session.
// Closed when the object goes.
class TTable {
public:
    TTable();
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    const std::string& TableName() const { return tableName_; }
    // Allowed only while the table is closed.
    void SetTableName(const std::string& name);

    bool Active() const;
    // Opening loads the engine on first use and throws EDBEngineError when the
    // engine refuses; closing a closed table does nothing.
    void SetActive(bool active);

    // Makes the last record in the table's default order current (none when
    // the table is empty).
    void Last();

    int FieldCount() const;
    TField& Fields(int index);

private:
    friend class TField;
    struct Open;  // the engine's handle and what it told us of the table

    std::string tableName_;
    std::unique_ptr<Open> open_;
    std::vector<TField> fields_;
};

}  // namespace ordwell
