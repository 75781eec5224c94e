#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/vcl/Vclapi.h"

// Root of every platform object; events name their sender as a TObject.
class VCL_API TObject {
 public:
  TObject() = default;
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

// An event handler. An exception that escapes it is shown to the user in a message
// box and goes no further (see Interaction.h).
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object with an owner. The owner destroys the components it owns when it is
// destroyed; a component destroyed earlier leaves its owner's list by itself.
class VCL_API TComponent : public TObject {
 public:
  // owner may be null: then the creator destroys the component.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const String& GetName() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }
  TComponent* GetOwner() const { return owner_; }

  // The components this one owns, in the order they were created.
  int32_t GetComponentCount() const { return static_cast<int32_t>(components_.size()); }
  // REQUIRES: 0 <= index < GetComponentCount()
  TComponent* GetComponent(int32_t index) const { return components_.at(static_cast<size_t>(index)); }
  // The owned component with this exact name, or null.
  TComponent* FindComponent(const String& name) const;

 protected:
  // Destroys every owned component, last created first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  String name_;
  int32_t tag_ = 0;
};
