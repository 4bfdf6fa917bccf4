// An engine library built against another version of the interface, which
// differs in one thing only, named by the macro it is built with: its version
// number, or the size of its function table or of one struct that crosses
// the interface, as a change that forgot to raise the version leaves it. Its
// session never starts, so that a loader that took it fails with another
// code, not a crash.

#include "engine/EngineApi.h"

namespace {

struct GrownApi {
    OwEngineApi api;
    void (*added)(void);
};

template <typename Struct>
struct Grown {
    Struct was;
    uint64_t added;
};

OwResult StartSession(OwSession**)
{
    return OW_ERR_NO_MEMORY;
}

OwEngineApi Other()
{
    OwEngineApi api {};
    api.abi = ORDWELL_ENGINE_ABI;
    api.sizes = OW_INTERFACE_SIZES;
    api.startSession = StartSession;
#if defined(ORDWELL_OTHER_VERSION)
    api.abi = ORDWELL_ENGINE_ABI + 1;
#elif defined(ORDWELL_GROWN_API)
    api.sizes.api = sizeof(GrownApi);
#elif defined(ORDWELL_GROWN_FIELD_DESC)
    api.sizes.fieldDesc = sizeof(Grown<OwFieldDesc>);
#elif defined(ORDWELL_GROWN_TABLE_INFO)
    api.sizes.tableInfo = sizeof(Grown<OwTableInfo>);
#elif defined(ORDWELL_GROWN_INDEX_CHECK)
    api.sizes.indexCheck = sizeof(Grown<OwIndexCheck>);
#elif defined(ORDWELL_GROWN_INDEX_BUILD)
    api.sizes.indexBuild = sizeof(Grown<OwIndexBuild>);
#else
#error "Name what this engine differs in."
#endif
    return api;
}

const OwEngineApi kApi = Other();

}  // namespace

const OwEngineApi* OrdwellEngineEntry(void)
{
    return &kApi;
}
