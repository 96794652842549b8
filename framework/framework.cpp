// Component application framework.
