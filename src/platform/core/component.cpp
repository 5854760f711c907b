/*
 * Passes a component's requests on to the engine behind its object: enabling goes to the engine's
 * call lists and callbacks, while sequences and delayed calls go to its scheduler with the
 * component as their owner. All of it is reached through owner_, which starts null, so a
 * component's constructor must not use it.
 */
#include "platform/core/component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace kb {

Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag is kept; the engine reads it when the object turns
    // active.
    if (removed_ || !owner_->activeInHierarchy()) return;
    engine().callableChanged(*this);
    // Until onCreated is due nothing is announced; createAndEnable() reads the flag and delivers
    // onEnabled itself.
    if (!created_) return;
    if (enabled) {
        engine().enableComponent(*this);
    } else {
        engine().disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && owner_->activeInHierarchy();
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, so std::free must release the result; if it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.rfind("kb::", 0) == 0) name.erase(0, 4);
    return name;
}

bool Component::startSequence(std::string name, Sequence sequence) {
    if (!sequence) return false;
    // Only the object's activity is tested, so a disabled component can still start a sequence.
    if (!owner_->activeInHierarchy()) {
        log::error("Sequence '" + name + "' of " + typeName() + " not started: object '" + owner_->name() +
                   "' is inactive");
        return false;
    }
    engine().scheduler().start(*this, std::move(name), std::move(sequence));
    return true;
}

void Component::stopSequence(std::string_view name) {
    engine().scheduler().stop(*this, name);
}
void Component::stopAllSequences() {
    engine().scheduler().stopAll(*this);
}
int Component::runningSequences(std::string_view name) const {
    return engine().scheduler().running(*this, name);
}

void Component::invoke(std::string name, double delaySeconds, std::function<void()> operation) {
    // A negative delay counts as zero.
    engine().scheduler().invoke(*this, std::move(name), toMicros(delaySeconds < 0 ? 0 : delaySeconds),
                                std::move(operation));
}
void Component::cancelInvoke(std::string_view name) {
    engine().scheduler().cancelInvoke(*this, name);
}
void Component::cancelInvoke() {
    engine().scheduler().cancelAllInvokes(*this);
}
bool Component::isInvoking(std::string_view name) const {
    return engine().scheduler().isInvoking(*this, name);
}

}  // namespace kb
