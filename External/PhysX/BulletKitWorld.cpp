/*
 * Overrides the adding and removing calls of Bullet's discrete world so that an entry can be taken
 * out without a search. Each add records where Bullet appended the entry, and each removal goes
 * through TakeOut, which checks that position and moves the last entry into the gap. An entry
 * whose position does not check out is left to Bullet's own removal.
 */
#include "External/PhysX/BulletKitWorld.h"

namespace
{
// Takes entry out of list from its kept position as the array's own swap removal does: the last
// entry takes its place and keeps its new position. False when the position does not hold it.
template <typename T, typename Position, typename Keep>
bool TakeOut(btAlignedObjectArray<T*>& list, T* entry, Position position, Keep keep)
{
    // With entries 0 to 5, taking out 2 moves 5 into slot 2 and leaves 0, 1, 5, 3, 4.
    const int index = position(entry);
    const int last = list.size() - 1;
    if (index < 0 || index > last || list[index] != entry)
        return false;
    list.swap(index, last);
    list.pop_back();
    // When the entry was itself the last, its slot is gone after the pop and nothing has moved.
    if (index < last)
        keep(list[index], index);
    keep(entry, -1);
    return true;
}

int BodyPosition(const btRigidBody* body)                        { return body->getUserIndex3(); }
void KeepBodyPosition(btRigidBody* body, int index)              { body->setUserIndex3(index); }
int ConstraintPosition(const btTypedConstraint* constraint)      { return constraint->getUserConstraintId(); }
void KeepConstraintPosition(btTypedConstraint* constraint, int index) { constraint->setUserConstraintId(index); }
}

void BulletKitWorld::NoteAddedBody(btRigidBody* body)
{
    const int size = m_nonStaticRigidBodies.size();
    // Bullet does not list a static body here, so the last slot is compared first.
    KeepBodyPosition(body, size > 0 && m_nonStaticRigidBodies[size - 1] == body ? size - 1 : -1);
}

void BulletKitWorld::addRigidBody(btRigidBody* body)
{
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteAddedBody(body);
}

void BulletKitWorld::addRigidBody(btRigidBody* body, int group, int mask)
{
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteAddedBody(body);
}

void BulletKitWorld::removeRigidBody(btRigidBody* body)
{
    if (!TakeOut(m_nonStaticRigidBodies, body, BodyPosition, KeepBodyPosition))
    {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        return;
    }
    // The base class call is named because the discrete world's version would lead back into
    // removeRigidBody.
    btCollisionWorld::removeCollisionObject(body);
}

void BulletKitWorld::addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies)
{
    btDiscreteDynamicsWorld::addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
    KeepConstraintPosition(constraint, m_constraints.size() - 1);
}

void BulletKitWorld::removeConstraint(btTypedConstraint* constraint)
{
    if (!TakeOut(m_constraints, constraint, ConstraintPosition, KeepConstraintPosition))
    {
        btDiscreteDynamicsWorld::removeConstraint(constraint);
        return;
    }
    constraint->getRigidBodyA().removeConstraintRef(constraint);
    constraint->getRigidBodyB().removeConstraintRef(constraint);
}
