#include "SecretStore.h"

#include <mutex>

#include "LibSecretStore.h"

namespace
{
std::mutex g_storeLock;
std::shared_ptr<SecretStore> g_default;
} // namespace

std::shared_ptr<SecretStore> SecretStore::GetDefault()
{
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!g_default)
        g_default = std::make_shared<LibSecretStore>();
    return g_default;
}

void SecretStore::SetDefault(std::shared_ptr<SecretStore> store)
{
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_default = std::move(store);
}
