#pragma once

// The base of every asset an animator state can play. The objects that use a motion are linked
// to it through its user list; they hear of its changes and of its deletion through it.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Math/Vector3.h"

class Motion : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Motion, NamedObject, 207, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this) {}

    virtual float       GetAverageDuration() const = 0;     // seconds
    virtual float       GetAverageAngularSpeed() const = 0;
    virtual Vector3f    GetAverageSpeed() const = 0;
    virtual float       GetApparentSpeed() const = 0;
    virtual bool        IsHumanMotion() const = 0;
    virtual bool        IsLooping() const = 0;
    virtual bool        IsLegacy() const = 0;
    virtual void        AddObjectUser(UserList& user)       { m_UserList.AddUser(user); }   // links user with this motion

    void MainThreadCleanup() override;                      // the users are unlinked

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)               { Super::Transfer(transfer); }

protected:
    ~Motion() override {}
    UserList& GetUserList()                                 { return m_UserList; }

private:
    UserList m_UserList;
};
