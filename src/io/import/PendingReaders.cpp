// Readers that fail every parse until their formats are built.
#include "io/import/PendingReaders.h"

namespace {

class PendingReader final : public FormatReader
{
public:
    explicit PendingReader(FormatId format) : format_(format) {}
    FormatId formatId() const override { return format_; }
    // The binary formats: the documents' binary form, PNG, Diamond and binary PLT.
    bool isBinary() const override { return format_ == 1 || format_ == 3 || format_ == 11 || format_ == 14 || format_ == 15; }

protected:
    ImportResult parse(std::istream&, StructureList&, const std::filesystem::path&, const void*) override
    {
        clearMessages();
        return ImportResult::failure();
    }

private:
    FormatId format_;
};

}  // namespace

std::unique_ptr<FormatReader> makePendingReader(FormatId format)
{
    return std::make_unique<PendingReader>(format);
}
