export { api, hostApi } from './api';
export { callCommand } from './command';
export { errorText } from './errors';
export { isDesktop, isRemote, mode } from './mode';
export type * from './types';
